// What the program asks the system at start-up and on its way out: its
// command line, the user's language settings, the error box, the exit.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <shellapi.h>

#include "os/sys_startup.h"

namespace zv::sys {

std::vector<Wide> command_line_arguments() {
  std::vector<Wide> args;
  int count = 0;
  win::LocalMemory<LPWSTR> argv;
  *argv.put() = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv.get() == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(win::from_wstr(argv.get()[i]));
  return args;
}

uint32_t get_module_file_name(char16_t* buffer, uint32_t capacity, uint32_t& length) {
  SetLastError(ERROR_SUCCESS);
  length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer), capacity);
  if (length == 0) return GetLastError();
  // A cut path fills the buffer; older systems do not set the error then.
  if (length >= capacity) return ERROR_INSUFFICIENT_BUFFER;
  return ERROR_SUCCESS;
}

uint16_t get_user_default_ui_language() { return GetUserDefaultUILanguage(); }

uint32_t get_user_default_lcid() { return GetUserDefaultLCID(); }

int32_t get_user_geo_id() { return static_cast<int32_t>(GetUserGeoID(GEOCLASS_NATION)); }

void exit_process(uint32_t code) { ExitProcess(code); }

void message_box(WideView text, WideView caption, uint32_t flags) {
  MessageBoxW(nullptr, win::wstr(text).c_str(), win::wstr(caption).c_str(), flags);
}

}  // namespace zv::sys
