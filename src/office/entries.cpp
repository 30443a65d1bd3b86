#include "office/entries.h"

#include <algorithm>

#include "office/rules.h"
#include "os/files.h"
#include "os/process.h"
#include "os/registry.h"
#include "text/lower.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr std::array<std::string_view, 9> kExcludedEntryWords = {
    "database engine", "viewer", "compatibility pack", "web components", "proofing",
    "language pack", "mui", "runtime", "interop"};

// "C:\x": a drive letter, ':' and a separator.
bool is_drive_absolute(std::string_view path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && winpath::is_separator(path[2]);
}

}  // namespace

const std::array<UninstallRoot, 3>& uninstall_roots() {
  static constexpr std::array<UninstallRoot, 3> kRoots = {{
      {HiveSlot::Machine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HiveSlot::Machine, "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HiveSlot::User, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
  }};
  return kRoots;
}

std::vector<UninstallEntry> list_uninstall_entries(const MachineContext& ctx) {
  std::vector<UninstallEntry> entries;
  for (const UninstallRoot& root : uninstall_roots()) {
    const sys::RegKey& hive = ctx.hive(root.hive);
    for (std::string& subkey : list_subkeys(hive, root.path)) {
      UninstallEntry entry;
      entry.key_path = std::string(root.path) + "\\" + subkey;
      // Every value through one open key; a key that does not open reads as
      // one without values.
      const std::optional<sys::RegKey> key = open_key_for_reading(hive, entry.key_path);
      const auto text = [&](std::string_view name) {
        return key ? query_text_value(*key, name).value_or("") : std::string();
      };
      entry.display_name = text("DisplayName");
      if (!is_office_entry(entry.display_name, subkey)) continue;
      // "SystemComponent" as a number (a REG_DWORD or REG_DWORD_BIG_ENDIAN of
      // 4 bytes); anything else is not one.
      entry.system_component = key && query_dword_value(*key, "SystemComponent") == 1u;
      entry.family = family_of(subkey, entry.display_name);
      entry.display_version = text("DisplayVersion");
      entry.uninstall_string = text("UninstallString");
      entry.install_location = text("InstallLocation");
      entry.publisher = text("Publisher");
      entry.hive = root.hive;
      entry.subkey = std::move(subkey);
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

bool is_microsoft_entry(const UninstallEntry& entry) {
  return is_microsoft_registration(entry.subkey, entry.publisher);
}

std::optional<std::string> uninstall_program(std::string_view command) {
  std::optional<std::string> program = exe_from_command(command);
  if (!program || exe_stem(*program) == "msiexec" || is_drive_absolute(*program)) return program;
  return std::nullopt;
}

std::vector<UninstallEntry> accepted_entries(const std::vector<UninstallEntry>& entries,
                                             ProductFamily family, const MachineContext& /*ctx*/) {
  std::vector<UninstallEntry> accepted;
  for (const UninstallEntry& entry : entries) {
    if (entry.family != family || entry.hive != HiveSlot::Machine || entry.system_component ||
        !is_microsoft_entry(entry) || entry.uninstall_string.empty() ||
        is_click_to_run_component(entry.subkey, entry.display_name)) {
      continue;
    }
    const std::string lowered = to_lower(entry.display_name);
    if (std::any_of(kExcludedEntryWords.begin(), kExcludedEntryWords.end(),
                    [&](std::string_view w) { return lowered.find(w) != std::string::npos; })) {
      continue;
    }
    auto program = uninstall_program(entry.uninstall_string);
    if (!program) continue;
    if (exe_stem(*program) != "msiexec" && !is_existing_file(*program)) continue;
    accepted.push_back(copy_uninstall_entry(entry));
  }
  return accepted;
}

}  // namespace zv

