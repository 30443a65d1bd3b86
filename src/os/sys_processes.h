// The seam's process calls: the program's own process, the process
// snapshot, opening, ending and waiting for a process, its image path and its
// token user.
#pragma once

#include <array>
#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace proc {
inline constexpr uint32_t process_terminate = 0x0001;
inline constexpr uint32_t process_query_limited_information = 0x1000;
inline constexpr uint32_t synchronize = 0x00100000;
inline constexpr uint32_t token_query = 0x0008;
inline constexpr uint32_t token_adjust_privileges = 0x0020;
inline constexpr uint32_t wait_object_0 = 0;
inline constexpr uint32_t wait_timeout = 258;
inline constexpr uint32_t wait_failed = 0xFFFFFFFFu;
inline constexpr uint32_t infinite = 0xFFFFFFFFu;
}  // namespace proc

// The buffer QueryFullProcessImageNameW is given, in UTF-16 units (NUL
// included).
inline constexpr uint32_t image_name_units = 1024;

[[nodiscard]] uint32_t get_current_process_id();

// The current-process pseudo handle (not owned, never closed).
[[nodiscard]] Handle get_current_process();

// ProcessIdToSessionId.
[[nodiscard]] uint32_t process_id_to_session_id(uint32_t pid, uint32_t& session);

struct ProcessEntry32 {
  uint32_t pid = 0;
  std::array<char16_t, 260> exe_file{};  // szExeFile, NUL-terminated unless full
};

// CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0).
[[nodiscard]] uint32_t create_process_snapshot(Handle& out);
// Process32FirstW / Process32NextW (the entry size set by the primitive).
[[nodiscard]] uint32_t process32_first(const Handle& snapshot, ProcessEntry32& entry);
[[nodiscard]] uint32_t process32_next(const Handle& snapshot, ProcessEntry32& entry);

// OpenProcess(access, FALSE, pid).
[[nodiscard]] uint32_t open_process(uint32_t access, uint32_t pid, Handle& out);

// TerminateProcess(process, exit_code).
[[nodiscard]] uint32_t terminate_process(const Handle& process, uint32_t exit_code);

// WaitForSingleObject(process, ms). Returns 0 and sets `result` to
// wait_object_0 or wait_timeout; on WAIT_FAILED returns the last error. A
// wait of 0 ms asks, without waiting, whether the process has ended.
[[nodiscard]] uint32_t wait_for_single_object(const Handle& process, uint32_t ms, uint32_t& result);

// GetExitCodeProcess.
[[nodiscard]] uint32_t get_exit_code_process(const Handle& process, uint32_t& code);

// QueryFullProcessImageNameW(process, 0, buffer of image_name_units, &size)
// of a process opened with at least PROCESS_QUERY_LIMITED_INFORMATION: the
// Win32 form of its executable's full path.
[[nodiscard]] uint32_t query_full_process_image_name(const Handle& process, Wide& path);

// OpenProcessToken(process, access, &out).
[[nodiscard]] uint32_t open_process_token(const Handle& process, uint32_t access, Handle& out);

// GetTokenInformation(token, TokenUser, buffer of `buffer_size` bytes): the
// user's SID out of the TOKEN_USER structure.
[[nodiscard]] uint32_t get_token_user(const Handle& token, uint32_t buffer_size, SecurityId& sid);

// ConvertSidToStringSidW, the system buffer freed with LocalFree.
[[nodiscard]] uint32_t convert_sid_to_string_sid(const SecurityId& sid, Wide& out);

}  // namespace zv::sys
