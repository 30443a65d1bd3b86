// Process primitives: the program's own process, the snapshot walk, opening,
// ending and waiting for a process, its image path and its token user.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "os/sys_processes.h"

namespace zv::sys {

namespace {

void fill(const PROCESSENTRY32W& pe, ProcessEntry32& entry) {
  entry.pid = pe.th32ProcessID;
  static_assert(sizeof pe.szExeFile / sizeof pe.szExeFile[0] == std::tuple_size_v<decltype(entry.exe_file)>);
  std::copy(std::begin(pe.szExeFile), std::end(pe.szExeFile), entry.exe_file.begin());
}

uint32_t walk(const Handle& snapshot, ProcessEntry32& entry, bool first) {
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  BOOL ok = first ? Process32FirstW(win::handle(snapshot), &pe)
                  : Process32NextW(win::handle(snapshot), &pe);
  if (!ok) return GetLastError();
  fill(pe, entry);
  return err::success;
}

}  // namespace

void close_handle(uintptr_t handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

uint32_t get_current_process_id() { return GetCurrentProcessId(); }

Handle get_current_process() { return Handle(win::to_value(GetCurrentProcess()), false); }

uint32_t process_id_to_session_id(uint32_t pid, uint32_t& session) {
  DWORD s = 0;
  if (!ProcessIdToSessionId(pid, &s)) return GetLastError();
  session = s;
  return err::success;
}

uint32_t create_process_snapshot(Handle& out) {
  out.reset();
  win::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return GetLastError();
  out = snapshot.to_owned();
  return err::success;
}

uint32_t process32_first(const Handle& snapshot, ProcessEntry32& entry) {
  return walk(snapshot, entry, true);
}

uint32_t process32_next(const Handle& snapshot, ProcessEntry32& entry) {
  return walk(snapshot, entry, false);
}

uint32_t open_process(uint32_t access, uint32_t pid, Handle& out) {
  out.reset();
  HANDLE h = OpenProcess(access, FALSE, pid);
  if (h == nullptr) return GetLastError();
  out = Handle(win::to_value(h), true);
  return err::success;
}

uint32_t terminate_process(const Handle& process, uint32_t exit_code) {
  if (!TerminateProcess(win::handle(process), exit_code)) return GetLastError();
  return err::success;
}

uint32_t wait_for_single_object(const Handle& process, uint32_t ms, uint32_t& result) {
  DWORD r = WaitForSingleObject(win::handle(process), ms);
  if (r == WAIT_FAILED) return GetLastError();
  result = r;
  return err::success;
}

uint32_t get_exit_code_process(const Handle& process, uint32_t& code) {
  DWORD c = 0;
  if (!GetExitCodeProcess(win::handle(process), &c)) return GetLastError();
  code = c;
  return err::success;
}

uint32_t query_full_process_image_name(const Handle& process, Wide& path) {
  std::vector<wchar_t> buffer(image_name_units);
  DWORD size = image_name_units;
  if (!QueryFullProcessImageNameW(win::handle(process), 0, buffer.data(), &size)) return GetLastError();
  path = win::from_wstr(buffer.data(), size);
  return err::success;
}

uint32_t open_process_token(const Handle& process, uint32_t access, Handle& out) {
  out.reset();
  HANDLE token = nullptr;
  if (!OpenProcessToken(win::handle(process), access, &token)) return GetLastError();
  out = Handle(win::to_value(token), true);
  return err::success;
}

uint32_t get_token_user(const Handle& token, uint32_t buffer_size, SecurityId& sid) {
  // Pointer-aligned storage for the TOKEN_USER structure and the SID after it.
  std::vector<uintptr_t> buffer((buffer_size + sizeof(uintptr_t) - 1) / sizeof(uintptr_t) + 1);
  DWORD returned = 0;
  if (!GetTokenInformation(win::handle(token), TokenUser, buffer.data(), buffer_size, &returned)) {
    return GetLastError();
  }
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  const auto* bytes = static_cast<const uint8_t*>(user->User.Sid);
  sid.bytes.assign(bytes, bytes + GetLengthSid(user->User.Sid));
  return err::success;
}

uint32_t convert_sid_to_string_sid(const SecurityId& sid, Wide& out) {
  if (sid.bytes.empty()) return err::invalid_parameter;
  // Aligned copy: the SID structure is read as DWORDs.
  std::vector<uint32_t> copy((sid.bytes.size() + 3) / 4);
  std::copy(sid.bytes.begin(), sid.bytes.end(), reinterpret_cast<uint8_t*>(copy.data()));
  PSID psid = copy.data();
  if (!IsValidSid(psid) || GetLengthSid(psid) > sid.bytes.size()) return ERROR_INVALID_SID;
  win::LocalMemory<wchar_t> text;
  if (!ConvertSidToStringSidW(psid, text.put())) return GetLastError();
  out = win::from_wstr(text.get());
  return err::success;
}

}  // namespace zv::sys
