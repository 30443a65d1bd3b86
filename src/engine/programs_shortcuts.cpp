// Steps 6 and 8: Office's entries in Windows' list of installed programs
// (the Uninstall keys), and the Start-menu shortcuts of the chosen product
// families with, for Everything, the Office folders of the Start menu that
// they leave empty.
#include "engine/programs_shortcuts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change.h"
#include "engine/shared_reads.h"
#include "engine/installer.h"
#include "engine/removal.h"
#include "office/entries.h"
#include "office/rules.h"
#include "office/survey.h"
#include "os/files.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_com.h"
#include "os/sys_errors.h"
#include "os/sys_shell.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr std::string_view kStartMenuPrograms = "Microsoft\\Windows\\Start Menu\\Programs";
constexpr uint32_t kLinkPathUnits = 1024;

bool failed(uint32_t hr) { return (hr & 0x80000000u) != 0; }

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// ---- List of programs ------------------------------------------------------------

std::string_view entry_label() { return tr("запис", "entry"); }

bool entry_is_for_target(const UninstallEntry& entry, ProductFamily target) {
  if (target == ProductFamily::Everything) return true;
  return family_of(entry.subkey, entry.display_name) == target &&
         !is_click_to_run_component(entry.subkey, entry.display_name);
}

void remove_entry(EngineContext& ctx, const UninstallEntry& entry) {
  const Status deleted = change::delete_key(ctx, entry.hive, entry.key_path);
  change::record(ctx, entry_label(), entry.display_name.empty() ? entry.subkey : entry.display_name, deleted);
}

// ---- Shortcuts ---------------------------------------------------------------------

struct ShortcutAppName {
  std::string_view name;
  ProductFamily family;
};

// The application names by which a shortcut without a target is recognised,
// in the order they are tried (lower case).
constexpr std::array<ShortcutAppName, 14> kShortcutAppNames = {{
    {"word", ProductFamily::Office},
    {"excel", ProductFamily::Office},
    {"powerpoint", ProductFamily::Office},
    {"outlook", ProductFamily::Office},
    {"onenote", ProductFamily::Office},
    {"access", ProductFamily::Office},
    {"publisher", ProductFamily::Office},
    {"lync", ProductFamily::Office},
    {"infopath", ProductFamily::Office},
    {"skype for business", ProductFamily::Office},
    {"skype для бізнесу", ProductFamily::Office},
    {"skype для бизнеса", ProductFamily::Office},
    {"visio", ProductFamily::Visio},
    {"project", ProductFamily::Project},
}};

std::string_view shortcut_label() { return tr("ярлик", "shortcut"); }

// The text without the white space at its start.
std::string_view trim_start(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    if (!is_white_space(next_code_point(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

bool is_four_digits(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// What may follow an application's name in a shortcut's name: an edition
// mark or a year.
bool is_name_suffix(std::string_view rest) {
  if (rest == "(classic)" || rest == "ltsc" || is_four_digits(rest)) return true;
  return starts_with(rest, "ltsc ") && is_four_digits(trim_white_space(rest.substr(5)));
}

bool is_valid_unicode(std::string_view text) { return is_valid_utf16(wide_from_wtf8(text)); }

// The link file's name without its last extension; empty when the name is
// not valid Unicode.
std::string shortcut_name(std::string_view path) {
  std::string_view name = winpath::file_name(path);
  if (!is_valid_unicode(name)) return {};
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

// The family a shortcut's name stands for, when it names an Office program
// the way the Start menu does ("Word", "Microsoft Word 2016", "Outlook
// (classic)", "PowerPoint LTSC 2021").
std::optional<ProductFamily> family_of_shortcut_name(std::string_view shortcut_name) {
  const std::string lowered = to_lower(trim_white_space(shortcut_name));
  std::string_view n = lowered;
  if (n.size() >= 10 && starts_with(n, "microsoft ")) n = trim_start(n.substr(10));
  if (n.size() >= 7 && starts_with(n, "office ")) n = trim_start(n.substr(7));
  for (const ShortcutAppName& row : kShortcutAppNames) {
    if (!starts_with(n, row.name)) continue;
    if (n.size() == row.name.size()) return row.family;
    if (n[row.name.size()] == ' ' && is_name_suffix(trim_white_space(n.substr(row.name.size() + 1)))) {
      return row.family;
    }
  }
  return std::nullopt;
}

// A link target inside Office's own folders.
bool is_office_link_target(std::string_view target) { return names_office_folder(target); }

// Reads the targets of a run's links through one link object: each load
// replaces what the last one read. After a failure the object is dropped,
// so that nothing of a half-read link can answer for the next one.
class LinkReader {
 public:
  // The link's target path as stored (environment variables not expanded);
  // empty when the link cannot be read or holds no path.
  std::string target(const std::string& path) {
    if (!link_) {
      (void)sys::co_initialize_mta();  // S_FALSE once the thread has COM; never undone
      if (failed(sys::create_shell_link(link_)) || !link_) return failure();
    }
    sys::Wide target;
    if (failed(sys::shell_link_load(link_, system_path(path))) ||
        failed(sys::shell_link_get_path(link_, kLinkPathUnits, sys::shell::slgp_rawpath, target))) {
      return failure();
    }
    return utf8_from_wide_lossy(target);
  }

 private:
  std::string failure() {
    link_.reset();
    // A failing call may leave an error object that would otherwise describe
    // a later, unrelated failure on this thread.
    (void)sys::take_com_error_description();
    return {};
  }

  sys::ComObject link_;
};

// The links below a Start-menu root with their targets: from the check's
// shared reads when the run has them, else read now.
LinkRead links_below(EngineContext& ctx, const std::string& root, LinkReader& reader) {
  if (ctx.shared != nullptr) {
    if (LinkRead kept = ctx.shared->find_links(root)) return kept;
  }
  std::vector<std::string> paths;
  walk_files(root, &paths, collect_lnk);
  LinkTargets links;
  for (std::string& path : paths) {
    std::string target = reader.target(path);
    links.emplace_back(std::move(path), std::move(target));
  }
  auto read = std::make_shared<const LinkTargets>(std::move(links));
  if (ctx.shared != nullptr) ctx.shared->keep_links(root, read);
  return read;
}

bool is_chosen(ProductFamily family, ProductFamily target) {
  return target == ProductFamily::Everything || family == target;
}

bool is_family_program(std::string_view target, ProductFamily family) {
  const std::string stem = exe_stem(target);
  for (std::string_view program : family_executables(family)) {
    if (stem == program) return true;
  }
  return false;
}

bool link_goes(const std::string& name, const std::string& target, ProductFamily chosen) {
  if (target.empty()) {
    const auto family = family_of_shortcut_name(name);
    return family && is_chosen(*family, chosen);
  }
  if (!is_office_link_target(target)) return false;
  return chosen == ProductFamily::Everything || is_family_program(target, chosen);
}

void remove_link(EngineContext& ctx, const std::string& path, std::string text) {
  // A read-only link loses that attribute first.
  const Status deleted = change::delete_file(ctx, path);
  change::record(ctx, shortcut_label(), std::move(text), deleted);
}

void remove_root_links(EngineContext& ctx, const std::string& root, LinkReader& reader) {
  const LinkRead links = links_below(ctx, root, reader);
  for (const auto& [path, target] : *links) {
    const std::string name = shortcut_name(path);
    if (!link_goes(name, target, ctx.target)) continue;
    remove_link(ctx, path, target.empty() ? name : name + " → " + target);
  }
}

bool is_office_start_menu_folder(std::string_view name) {
  return starts_with(name, "Microsoft Office") || starts_with(name, "Office 20");
}

void remove_empty_office_folders(EngineContext& ctx, const std::string& root) {
  for (const std::string& folder : list_subdirs(root)) {
    std::string name(winpath::file_name(folder));
    if (!is_valid_unicode(name)) name.clear();
    if (!is_office_start_menu_folder(name)) continue;
    // A folder that cannot be listed cannot be seen to be empty: it is left
    // alone, or the removal below would take whatever it holds once a later
    // listing succeeds.
    if (!FolderListing(folder).ok()) continue;
    uint32_t files = 0;
    walk_files(folder, &files, count_file);
    // A dry run cannot tell whether the shortcuts that go leave the folder
    // empty: it names the folder as one that goes if they do.
    if (ctx.dry_run) {
      change::record_done(ctx, tr("тека меню «Пуск», якщо спорожніє", "Start menu folder, if empty"),
                          std::move(name));
      continue;
    }
    if (files != 0) continue;
    const Status removed = change::remove_folder_as_is(ctx, folder);
    change::record(ctx, tr("тека меню «Пуск»", "Start menu folder"), std::move(name), removed);
  }
}

}  // namespace

StepResult remove_program_entries(EngineContext& ctx) {
  const bool single = ctx.target != ProductFamily::Everything;
  // The Installer registrations below are judged partly by publishers kept
  // in the Uninstall keys deleted here.
  if (single) (void)installer_publishers(ctx);
  if (ctx.dry_run && single && ctx.survey.record(ctx.target)) {
    // The standard uninstall runs first and removes most entries itself;
    // what it leaves is known only then.
    change::record_note(ctx, std::string(tr("після штатного видалення перевірить, чи не лишилося записів",
                                            "checks for left-over entries after the standard uninstall")));
  } else {
    // Only Microsoft's own registrations: other vendors' products and add-ins
    // that mention Office in their names ("SoftMaker Office Professional
    // 2021", "Grammarly for Microsoft Office Suite") or in their key names
    // ("FabrikamO365Backup") keep theirs.
    // A dry run changes nothing: the entries the survey listed stand.
    const bool listed = ctx.dry_run && ctx.survey.listed_entries.has_value();
    std::vector<UninstallEntry> fresh;
    if (!listed) fresh = list_uninstall_entries(ctx.machine);
    const std::vector<UninstallEntry>& entries = listed ? *ctx.survey.listed_entries : fresh;
    for (const UninstallEntry& entry : entries) {
      if (!entry_is_for_target(entry, ctx.target) || !is_microsoft_entry(entry)) continue;
      remove_entry(ctx, entry);
    }
  }
  // For Everything the Installer registrations are a step of their own.
  if (single) (void)remove_installer_registrations(ctx);
  return std::nullopt;
}

StepResult remove_shortcuts(EngineContext& ctx) {
  std::vector<std::string> roots;
  if (auto all_users = winpath::join(ctx.machine.program_data, kStartMenuPrograms))
    roots.push_back(*all_users);
  if (auto user = winpath::join(ctx.machine.roaming_app_data, kStartMenuPrograms)) roots.push_back(*user);
  LinkReader reader;
  for (const std::string& root : roots) {
    remove_root_links(ctx, root, reader);
    if (ctx.target == ProductFamily::Everything) remove_empty_office_folders(ctx, root);
  }
  return std::nullopt;
}

}  // namespace zv
