// File associations: writing a text value, and the shell's change notice.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <shlobj.h>

#include <vector>

#include "os/sys_assoc.h"

namespace zv::sys {

uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text) {
  if (win::holds_nul(name) || win::holds_nul(text)) return ERROR_INVALID_NAME;
  std::vector<wchar_t> data(text.begin(), text.end());
  data.push_back(L'\0');
  const auto bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  return static_cast<uint32_t>(RegSetValueExW(win::hkey(key), win::wstr(name).c_str(), 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(data.data()), bytes));
}

void shell_change_notify(uint32_t event, uint32_t flags) {
  SHChangeNotify(static_cast<LONG>(event), flags, nullptr, nullptr);
}

}  // namespace zv::sys
