#include "os/machine.h"

#include <optional>

#include "os/process.h"
#include "os/registry.h"
#include "os/sys_environment.h"
#include "os/sys_files.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "text/lower.h"
#include "text/one_line.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::string_view kProfileListKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";

std::optional<std::string> env(std::string_view name) {
  auto value = sys::get_environment_variable(wide_from_wtf8(name));
  if (!value) return std::nullopt;
  return wtf8_from_wide(*value);
}

// A folder variable: its value when it is drive-absolute or UNC, else empty.
// A relative value ("X", "\X", "C:X") would be resolved against the current
// directory, which says nothing about the machine's folders; it names no
// folder, like an empty value.
std::optional<std::string> env_folder(std::string_view name) {
  auto value = env(name);
  if (value && !winpath::is_absolute(*value)) value->clear();
  return value;
}

// The per-user part of the context when the program runs under another
// account than the user signed in to its session.
struct InteractiveUser {
  sys::RegKey hive;
  std::string profile;
};

std::optional<uint32_t> session_of(uint32_t pid) {
  uint32_t session = 0;
  if (sys::process_id_to_session_id(pid, session) != sys::err::success) return std::nullopt;
  return session;
}

std::optional<InteractiveUser> find_other_interactive_user() {
  auto own_session = session_of(sys::get_current_process_id());
  if (!own_session) return std::nullopt;

  std::optional<uint32_t> explorer_pid;
  for (const auto& process : list_processes()) {
    if (process.stem != "explorer") continue;
    if (session_of(process.pid) == own_session) {
      explorer_pid = process.pid;
      break;
    }
  }
  if (!explorer_pid) return std::nullopt;

  std::optional<std::string> sid;
  {
    sys::Handle explorer;
    if (sys::open_process(sys::proc::process_query_limited_information, *explorer_pid, explorer) !=
            sys::err::success ||
        !explorer) {
      return std::nullopt;
    }
    sid = process_user_sid(explorer);
  }
  if (!sid) return std::nullopt;
  auto own_sid = process_user_sid(sys::get_current_process());
  if (own_sid && *own_sid == *sid) return std::nullopt;

  InteractiveUser user;
  if (sys::reg_open_key_ex(sys::predefined_key(sys::reg::hkey_users), wide_from_wtf8(*sid),
                           sys::reg::key_read, user.hive) != sys::err::success) {
    return std::nullopt;
  }
  auto profile = read_string_value(sys::predefined_key(sys::reg::hkey_local_machine),
                                   std::string(kProfileListKey) + *sid, "ProfileImagePath");
  // A profile path that is empty or relative would put the AppData folders
  // below the current directory: such a profile counts as unreadable.
  if (!profile || !winpath::is_absolute(*profile)) return std::nullopt;  // closes the hive
  user.profile = std::move(*profile);
  return user;
}

}  // namespace

std::vector<std::string> collect_env_dirs(const std::array<std::string_view, 3>& names) {
  std::vector<std::string> dirs;
  for (auto name : names) {
    auto value = env_folder(name);
    if (!value) continue;
    bool duplicate = false;
    for (const auto& kept : dirs) duplicate = duplicate || equal_ascii_ci(kept, *value);
    if (!duplicate) dirs.push_back(std::move(*value));
  }
  return dirs;
}

uint32_t parse_build_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return 0;
  }
  return static_cast<uint32_t>(value);
}

std::string windows_name_for_build(uint32_t build) {
  if (build >= 22000) return "Windows 11";
  if (build >= 10240) return "Windows 10";
  if (build >= 9200) return "Windows 8";
  if (build >= 7600) return "Windows 7";
  return "Windows";
}

std::string make_windows_label(uint32_t build, std::string_view display_version) {
  std::string name = windows_name_for_build(build) + " " + std::string(display_version);
  // The label heads every report and the window: one line, whatever the
  // version value holds.
  return one_line_text(trim_white_space(name)) + " (" + std::to_string(build) + ")";
}

MachineContext build_machine_context() {
  MachineContext ctx;
  ctx.program_files_dirs = collect_env_dirs({"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)"});
  ctx.common_files_dirs =
      collect_env_dirs({"CommonProgramW6432", "CommonProgramFiles", "CommonProgramFiles(x86)"});

  ctx.local_app_data = env_folder("LOCALAPPDATA").value_or(std::string());
  ctx.roaming_app_data = env_folder("APPDATA").value_or(std::string());
  ctx.hives[static_cast<size_t>(HiveSlot::Machine)] = sys::predefined_key(sys::reg::hkey_local_machine);
  ctx.hives[static_cast<size_t>(HiveSlot::User)] = sys::predefined_key(sys::reg::hkey_current_user);
  ctx.user_is_self = true;
  if (auto user = find_other_interactive_user()) {
    ctx.local_app_data = winpath::join(user->profile, "AppData\\Local").value_or(std::string());
    ctx.roaming_app_data = winpath::join(user->profile, "AppData\\Roaming").value_or(std::string());
    ctx.hives[static_cast<size_t>(HiveSlot::User)] = std::move(user->hive);
    ctx.user_is_self = false;
  }

  // The three values through one open key.
  const std::optional<sys::RegKey> version_key = open_key_for_reading(ctx.hive(HiveSlot::Machine), kCurrentVersionKey);
  const auto version_value = [&](std::string_view name) -> std::optional<std::string> {
    return version_key ? query_text_value(*version_key, name) : std::nullopt;
  };
  ctx.windows_build = parse_build_number(version_value("CurrentBuildNumber").value_or(""));
  auto display_version = version_value("DisplayVersion");
  if (!display_version) display_version = version_value("ReleaseId");
  ctx.windows_label = make_windows_label(ctx.windows_build, display_version.value_or(""));

  // An empty or relative ProgramData names no folder, like an AppData folder
  // not found.
  ctx.program_data = env_folder("ProgramData").value_or("C:\\ProgramData");
  ctx.system_root = windows_folder();

  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = std::string(1, letter) + ":\\";
    if (sys::get_drive_type(wide_from_wtf8(root)) == sys::file::drive_fixed) {
      ctx.fixed_drive_roots.push_back(std::move(root));
    }
  }
  return ctx;
}

std::string windows_folder() {
  // The elevated program starts System32 tools and Explorer from here: a value
  // that is empty or not absolute is never used.
  auto system_root = env("SystemRoot");
  return system_root && winpath::is_absolute(*system_root) ? *system_root : "C:\\Windows";
}

}  // namespace zv
