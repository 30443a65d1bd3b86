// The machine context: what a run knows about the machine and the
// interactive user whose Office data it works on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/sys.h"

namespace zv {

enum class HiveSlot : uint8_t { Machine = 0, User = 1 };

struct MachineContext {
  std::vector<std::string> program_files_dirs;
  std::vector<std::string> common_files_dirs;
  std::string program_data;
  std::string system_root;
  std::string local_app_data;    // may be empty: names no folder
  std::string roaming_app_data;  // may be empty: names no folder
  std::vector<std::string> fixed_drive_roots;
  std::string windows_label;
  // [Machine] HKEY_LOCAL_MACHINE; [User] HKEY_CURRENT_USER or an opened
  // HKEY_USERS\<SID> key, which the context owns and closes when dropped.
  std::array<sys::RegKey, 2> hives;
  uint32_t windows_build = 0;
  bool user_is_self = true;

  const sys::RegKey& hive(HiveSlot slot) const { return hives[static_cast<size_t>(slot)]; }
};

// Never fails: every failure falls back to a default.
[[nodiscard]] MachineContext build_machine_context();

// The Windows folder: %SystemRoot% when it is an absolute path, else
// "C:\Windows". The context's `system_root`, and where the window starts
// System32 tools and Explorer from.
std::string windows_folder();

// Reads the three variables in order; unset ones are skipped, a value that is
// neither drive-absolute nor UNC counts as empty, a value equal (ASCII case
// folded) to one already kept is skipped, any other value (an empty one too)
// is kept unchanged.
[[nodiscard]] std::vector<std::string> collect_env_dirs(const std::array<std::string_view, 3>& names);

// The parts of the context's build that stand on their own.
[[nodiscard]] uint32_t parse_build_number(std::string_view text);  // 0 when not a valid number
[[nodiscard]] std::string windows_name_for_build(uint32_t build);
[[nodiscard]] std::string make_windows_label(uint32_t build, std::string_view display_version);

}  // namespace zv
