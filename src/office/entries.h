// The Office-like entries of the Windows lists of installed programs (the
// three Uninstall roots), and the ones that stand for an installed product.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/product.h"
#include "os/machine.h"

namespace zv {

struct UninstallEntry {
  std::string key_path;  // "<root path>\<subkey>" below the entry's hive
  std::string subkey;
  std::string display_name;
  std::string display_version;
  std::string uninstall_string;
  std::string install_location;
  std::string publisher;  // value "Publisher", empty when missing
  HiveSlot hive = HiveSlot::Machine;
  bool system_component = false;
  ProductFamily family = ProductFamily::Office;
  bool operator==(const UninstallEntry&) const = default;
};

struct UninstallRoot {
  HiveSlot hive;
  std::string_view path;
};

// The three roots, in the order every reader visits them.
const std::array<UninstallRoot, 3>& uninstall_roots();

std::vector<UninstallEntry> list_uninstall_entries(const MachineContext& ctx);

// The entry is Microsoft's own registration (is_microsoft_registration of its
// key name and publisher): only such entries are uninstalled or deleted.
bool is_microsoft_entry(const UninstallEntry& entry);

// The program an uninstall command starts: msiexec (always the system's own
// copy, whatever folder the command names) or a drive-absolute path. Absent
// when the command names none: a relative program would be looked up below
// the current directory (an elevated prompt's System32), which says nothing
// about the product.
std::optional<std::string> uninstall_program(std::string_view command);

// The entries that stand for an installed product of the family, in list order.
std::vector<UninstallEntry> accepted_entries(const std::vector<UninstallEntry>& entries,
                                             ProductFamily family, const MachineContext& ctx);

inline UninstallEntry copy_uninstall_entry(const UninstallEntry& entry) { return entry; }

}  // namespace zv
