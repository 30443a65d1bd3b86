// Process primitives: the snapshot walk, opening, ending and waiting for a
// process, its token user, and starting a child.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <sddl.h>
#include <tlhelp32.h>

#include "os/win32/attribute_list.h"

#include <algorithm>
#include <iterator>
#include <vector>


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
  HANDLE h = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  out = Handle(win::to_value(h), true);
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
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(psid, &text)) return GetLastError();
  out = win::from_wstr(text);
  LocalFree(text);
  return err::success;
}

uint32_t create_process(const ChildSpec& child_spec, Handle& process) {
  process.reset();
  if (win::holds_nul(child_spec.program) || win::holds_nul(child_spec.command_line)) return ERROR_INVALID_NAME;
  std::wstring program = win::wstr(child_spec.program);
  std::vector<wchar_t> command_line(child_spec.command_line.begin(), child_spec.command_line.end());
  command_line.push_back(L'\0');

  STARTUPINFOW si{};
  si.cb = sizeof si;
  HANDLE null_device = INVALID_HANDLE_VALUE;
  const bool redirect = child_spec.stdin_null || child_spec.output_null;
  if (redirect) {
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof sa;
    sa.bInheritHandle = TRUE;
    null_device = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &sa, OPEN_EXISTING, 0, nullptr);
    if (null_device == INVALID_HANDLE_VALUE) return GetLastError();
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = child_spec.stdin_null ? null_device : GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = child_spec.output_null ? null_device : GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = child_spec.output_null ? null_device : GetStdHandle(STD_ERROR_HANDLE);
  }

  // A redirected child inherits its standard handles and nothing else of
  // this process (another thread's pipe, say).
  STARTUPINFOEXW six{};
  six.StartupInfo = si;
  six.StartupInfo.cb = sizeof six;
  DWORD flags = child_spec.creation_flags;
  std::vector<HANDLE> inherited;
  win::AttributeList attributes(1);
  if (redirect) {
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError}) {
      DWORD info = 0;
      if (h != nullptr && h != INVALID_HANDLE_VALUE && GetHandleInformation(h, &info) &&
          (info & HANDLE_FLAG_INHERIT) != 0 && std::find(inherited.begin(), inherited.end(), h) == inherited.end()) {
        inherited.push_back(h);
      }
    }
    if (attributes.get() == nullptr) {
      CloseHandle(null_device);
      return attributes.error();
    }
    if (!UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                   inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
      uint32_t rc = GetLastError();
      CloseHandle(null_device);
      return rc;
    }
    six.lpAttributeList = attributes.get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  PROCESS_INFORMATION pi{};
  BOOL ok = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                           redirect ? TRUE : FALSE, flags, nullptr, nullptr, &six.StartupInfo, &pi);
  uint32_t rc = ok ? err::success : GetLastError();
  if (null_device != INVALID_HANDLE_VALUE) CloseHandle(null_device);
  if (!ok) return rc;
  CloseHandle(pi.hThread);
  process = Handle(win::to_value(pi.hProcess), true);
  return err::success;
}

}  // namespace zv::sys
