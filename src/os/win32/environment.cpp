// Environment variables.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <vector>

#include "os/sys_environment.h"

namespace zv::sys {

std::optional<Wide> get_environment_variable(WideView name) {
  std::wstring n = win::wstr(name);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD got = GetEnvironmentVariableW(n.c_str(), buffer.data(), size);
    if (got == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return Wide();  // set and empty
    }
    if (got < size) return win::from_wstr(buffer.data(), got);
    buffer.resize(got);  // `got` is the size needed, NUL included
  }
}

}  // namespace zv::sys
