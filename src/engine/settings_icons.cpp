// Steps 10 and 11: the user's per-version settings of a product's
// applications, and Explorer's icon cache of the interactive user.
#include "engine/settings_icons.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change.h"
#include "engine/removal.h"
#include "os/error.h"
#include "os/files.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "os/sys_time.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr std::string_view kOfficeRoot = "SOFTWARE\\Microsoft\\Office";

constexpr std::array<std::string_view, 10> kOfficeApps = {
    "Word", "Excel", "PowerPoint", "Outlook", "OneNote", "Access", "Publisher", "Lync", "InfoPath", "Groove"};
constexpr std::array<std::string_view, 1> kVisioApps = {"Visio"};
constexpr std::array<std::string_view, 1> kProjectApps = {"MS Project"};

// The application keys of a family below a version key, in their order.
std::span<const std::string_view> family_app_keys(ProductFamily family) {
  switch (family) {
    case ProductFamily::Office: return kOfficeApps;
    case ProductFamily::Visio: return kVisioApps;
    case ProductFamily::Project: return kProjectApps;
    case ProductFamily::Everything: break;
  }
  return {};
}

// "<number>.0": before the first '.' an optional '+' and decimal digits worth
// 0 to 255, after it exactly "0".
bool is_version_key(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || name.substr(dot + 1) != "0") return false;
  std::string_view number = name.substr(0, dot);
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  if (number.empty()) return false;
  uint32_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 255) return false;
  }
  return true;
}

constexpr std::string_view kIconCacheFile = "IconCache.db";
constexpr std::string_view kExplorerFolder = "Microsoft\\Windows\\Explorer";
constexpr uint32_t kShellLooks = 16;
constexpr uint32_t kShellPauseMs = 500;

std::string_view icon_cache_label() { return tr("кеш значків", "icon cache"); }
std::string_view icon_cache_text() {
  return tr("Провідник перезапуститься, відкриті вікна тек закриються",
            "Explorer restarts; open folder windows close");
}

bool is_icon_cache_name(std::string_view name) {
  const std::string lower = to_lower(name);
  return lower.starts_with("iconcache") && lower.ends_with(".db");
}

// A file of its own: present, no folder, and no junction or symbolic link
// (judged without following it).
bool is_real_file(std::string_view path) {
  uint32_t attributes = 0;
  uint32_t tag = 0;
  if (sys::get_attribute_tag(system_path(path), attributes, tag) != sys::err::success) return false;
  return (attributes & sys::file::attribute_directory) == 0 && !is_name_surrogate(attributes, tag);
}

// The icon-cache files of the user whose local application data folder this
// is; none when the folder is unknown.
std::vector<std::string> icon_cache_files(std::string_view local_app_data) {
  std::vector<std::string> candidates;
  if (auto file = winpath::join(local_app_data, kIconCacheFile)) candidates.push_back(*file);
  if (auto folder = winpath::join(local_app_data, kExplorerFolder)) {
    FolderListing listing(*folder);
    while (auto entry = listing.next()) {
      const std::string name = wtf8_from_wide(entry->name);
      if (!is_icon_cache_name(name)) continue;
      if (auto path = winpath::join(*folder, name)) candidates.push_back(*path);
    }
  }
  std::vector<std::string> files;
  for (std::string& path : candidates) {
    if (is_real_file(path)) files.push_back(std::move(path));
  }
  return files;
}

// Every Explorer process, whatever its session or user, in snapshot order.
std::vector<ProcessEntry> keep_explorer(const std::vector<ProcessEntry>& processes) {
  std::vector<ProcessEntry> shells;
  for (const ProcessEntry& p : processes) {
    if (p.stem == "explorer") shells.push_back(p);
  }
  return shells;
}

// Waits up to 8 seconds for an Explorer to run: true when one does.
bool wait_for_shell() {
  for (uint32_t look = 0; look < kShellLooks; ++look) {
    if (!keep_explorer(list_processes()).empty()) return true;
    sys::sleep_ms(kShellPauseMs);
  }
  return false;
}

}  // namespace

StepResult remove_product_settings(EngineContext& ctx) {
  if (ctx.target == ProductFamily::Everything) return std::nullopt;
  const auto apps = family_app_keys(ctx.target);
  for (const std::string& version : list_subkeys(ctx.machine.hive(HiveSlot::User), kOfficeRoot)) {
    if (!is_version_key(version)) continue;
    for (std::string_view app : apps) {
      std::string path(kOfficeRoot);
      path += '\\';
      path += version;
      path += '\\';
      path += app;
      remove_key(ctx, HiveSlot::User, path);
    }
  }
  return std::nullopt;
}

StepResult clear_icon_cache(EngineContext& ctx) {
  const std::vector<std::string> files = icon_cache_files(ctx.machine.local_app_data);
  if (files.empty()) return std::nullopt;
  // A dry run neither ends Explorer nor waits for it.
  if (ctx.dry_run) {
    change::record_done(ctx, icon_cache_label(), std::string(icon_cache_text()));
    return std::nullopt;
  }
  // Explorer holds the cache open: end it, delete the files, and make sure
  // it runs again. Single failures here change nothing of the outcome.
  for (const ProcessEntry& shell : keep_explorer(list_processes())) (void)change::end_process(ctx, shell);
  for (const std::string& file : files) (void)change::delete_file(ctx, file);
  const Status running = wait_for_shell() ? Status() : change::start_explorer(ctx);
  change::record(ctx, icon_cache_label(), std::string(icon_cache_text()), running);
  return std::nullopt;
}

}  // namespace zv
