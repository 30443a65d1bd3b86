// Child processes with their own window, and the image path of a process.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <vector>

#include "os/sys_child.h"

namespace zv::sys {

uint32_t start_program_with_window(WideView program, WideView command_line, Handle& process) {
  process.reset();
  if (win::holds_nul(program) || win::holds_nul(command_line)) return ERROR_INVALID_NAME;
  const std::wstring application = win::wstr(program);
  // CreateProcessW may write into the command line: a private copy.
  std::vector<wchar_t> line(command_line.begin(), command_line.end());
  line.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return GetLastError();
  }
  CloseHandle(pi.hThread);
  process = Handle(win::to_value(pi.hProcess), true);
  return err::success;
}

uint32_t process_has_ended(const Handle& process, bool& ended) {
  const DWORD r = WaitForSingleObject(win::handle(process), 0);
  if (r == WAIT_FAILED) return GetLastError();
  ended = r == WAIT_OBJECT_0;
  return err::success;
}

uint32_t query_full_process_image_name(const Handle& process, Wide& path) {
  std::vector<wchar_t> buffer(image_name_units);
  DWORD size = image_name_units;
  if (!QueryFullProcessImageNameW(win::handle(process), 0, buffer.data(), &size)) return GetLastError();
  path = win::from_wstr(buffer.data(), size);
  return err::success;
}

}  // namespace zv::sys
