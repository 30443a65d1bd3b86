#include "office/survey.h"

#include <algorithm>

#include "office/rules.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "text/lower.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr std::string_view kClickToRunConfiguration = "SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration";
constexpr uint16_t kMachineI386 = 0x014C;

// Components of a path for ordering: the drive letter upper-cased, every
// other component exact.
std::vector<std::string> order_components(std::string_view path) {
  std::vector<std::string> parts = winpath::components(path);
  if (!parts.empty() && parts[0].size() == 2 && parts[0][1] == ':') parts[0] = ascii_lower(parts[0]);
  return parts;
}

// The real subfolders of `folder` whose name begins with "office1".
void append_office_subdirs(std::vector<std::string>& out, std::string_view folder) {
  for (std::string& dir : list_subdirs(folder)) {
    std::string_view name = winpath::file_name(dir);
    // A name with an unpaired surrogate is no valid text: it counts as empty.
    if (!utf8_from_wide_strict(wide_from_wtf8(name))) continue;
    if (to_lower(name).starts_with("office1")) out.push_back(std::move(dir));
  }
}

std::vector<std::string> install_folders(const std::vector<UninstallEntry>& accepted, const MachineContext& ctx) {
  std::vector<std::string> bases;
  for (const UninstallEntry& entry : accepted) {
    // A relative location would be looked up below the current directory,
    // which says nothing about this product: it names no folder.
    if (winpath::is_absolute(entry.install_location)) bases.push_back(entry.install_location);
  }
  for (const std::string& root : ctx.program_files_dirs) {
    for (std::string_view name : {"Microsoft Office", "Microsoft Office 15", "Microsoft Office 16"}) {
      if (auto base = winpath::join(root, name)) bases.push_back(std::move(*base));
    }
  }
  std::vector<std::string> folders;
  for (const std::string& base : bases) {
    append_office_subdirs(folders, base);
    if (auto root = winpath::join(base, "root")) append_office_subdirs(folders, *root);
    folders.push_back(base);
  }
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return path_less(a, b);
  });
  folders.erase(std::unique(folders.begin(), folders.end(),
                            [](const std::string& a, const std::string& b) { return path_same(a, b); }),
                folders.end());
  return folders;
}

const UninstallEntry& choose_entry(const std::vector<UninstallEntry>& accepted, const MachineContext& ctx) {
  for (const UninstallEntry& entry : accepted) {
    std::string culture =
        read_string_value(ctx.hive(HiveSlot::Machine), kClickToRunConfiguration, "ClientCulture").value_or("");
    auto product = parse_productstoremove(entry.uninstall_string);
    if (product && !culture.empty() && equal_ascii_ci(product->culture, culture)) return entry;
  }
  return accepted.front();
}

bool is_label_tail(std::string_view tail) {
  return tail.size() >= 2 && tail.size() <= 11 && std::all_of(tail.begin(), tail.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
         });
}

}  // namespace

bool path_less(std::string_view a, std::string_view b) { return order_components(a) < order_components(b); }

bool path_same(std::string_view a, std::string_view b) { return order_components(a) == order_components(b); }

std::string product_label(std::string_view name) {
  std::string_view label = trim_white_space(name);
  if (size_t dash = label.rfind(" - "); dash != std::string_view::npos && is_label_tail(label.substr(dash + 3))) {
    label = label.substr(0, dash);
  }
  if (label.starts_with("Microsoft ")) label.remove_prefix(10);
  return std::string(trim_white_space(label));
}

uint8_t program_bitness(std::string_view path) {
  sys::Handle file;
  if (sys::open_file_for_reading(system_path(path), file) != sys::err::success) return 0;
  auto read_le = [&](uint64_t offset, uint32_t count) -> std::optional<uint32_t> {
    uint8_t bytes[4] = {};
    uint32_t read = 0;
    if (sys::read_file_at(file, offset, bytes, count, read) != sys::err::success || read != count) {
      return std::nullopt;
    }
    uint32_t value = 0;
    for (uint32_t i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
  };
  auto header = read_le(0x3C, 4);
  if (!header) return 0;
  auto machine = read_le(uint64_t{*header} + 4, 2);
  if (!machine) return 0;
  return *machine == kMachineI386 ? 32 : 64;
}

std::vector<FoundExecutable> find_family_executables(std::span<const std::string_view> stems,
                                                     const std::vector<std::string>& folders) {
  std::vector<FoundExecutable> found;
  for (std::string_view stem : stems) {
    for (const std::string& folder : folders) {
      auto path = winpath::join(folder, std::string(stem) + ".exe");
      if (path && is_existing_file(*path)) {
        found.push_back({std::string(stem), std::move(*path)});
        break;
      }
    }
  }
  return found;
}

SurveyResult survey_products(const MachineContext& ctx) {
  SurveyResult result;
  std::vector<UninstallEntry> entries = list_uninstall_entries(ctx);
  for (ProductFamily family : {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project}) {
    std::vector<UninstallEntry> accepted = accepted_entries(entries, family, ctx);
    if (accepted.empty()) continue;
    std::vector<FoundExecutable> found =
        find_family_executables(family_executables(family), install_folders(accepted, ctx));
    if (found.empty()) continue;

    const UninstallEntry& chosen = choose_entry(accepted, ctx);
    ProductRecord record;
    record.label = product_label(chosen.display_name.empty() ? chosen.subkey : chosen.display_name);
    record.version = chosen.display_version;
    record.bitness = program_bitness(found.front().path);
    record.click_to_run = parse_productstoremove(chosen.uninstall_string).has_value();
    for (const FoundExecutable& program : found) {
      if (auto name = app_name(program.stem)) record.apps.emplace_back(*name);
    }
    record.entries = std::move(accepted);
    result.records[family_index(family)] = std::move(record);
  }
  result.listed_entries = std::move(entries);
  return result;
}

}  // namespace zv
