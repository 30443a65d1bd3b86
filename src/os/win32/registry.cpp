// Registry primitives: RegOpenKeyExW, RegQueryValueExW, the enumerations,
// the deletions and the text value write, always in the native view.
#include "os/win32/win.h"

#include <vector>

#include "os/sys_registry.h"

namespace zv::sys {

void reg_close_key(uintptr_t key) { RegCloseKey(win::hkey(RegKey(key, false))); }

uint32_t reg_open_key_ex(const RegKey& root, WideView path, uint32_t access, RegKey& out) {
  out.reset();
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyExW(win::hkey(root), win::wstr(path).c_str(), 0, access, &key);
  if (rc == ERROR_SUCCESS) out = RegKey(win::to_value(key), true);
  return static_cast<uint32_t>(rc);
}

uint32_t reg_query_value_ex(const RegKey& key, WideView name, uint32_t& type, uint8_t* data,
                            uint32_t& size) {
  if (win::holds_nul(name)) return ERROR_INVALID_NAME;
  DWORD t = 0;
  DWORD s = size;
  LSTATUS rc = RegQueryValueExW(win::hkey(key), win::wstr(name).c_str(), nullptr, &t, data, &s);
  type = t;
  size = s;
  return static_cast<uint32_t>(rc);
}

uint32_t reg_enum_key_ex(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len) {
  DWORD len = name_len;
  LSTATUS rc = RegEnumKeyExW(win::hkey(key), index, reinterpret_cast<wchar_t*>(name), &len, nullptr,
                             nullptr, nullptr, nullptr);
  name_len = len;
  return static_cast<uint32_t>(rc);
}

uint32_t reg_enum_value(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len,
                        uint32_t& type, uint8_t* data, uint32_t& data_size) {
  DWORD len = name_len;
  DWORD t = 0;
  DWORD s = data_size;
  LSTATUS rc = RegEnumValueW(win::hkey(key), index, reinterpret_cast<wchar_t*>(name), &len, nullptr,
                             &t, data, &s);
  name_len = len;
  type = t;
  data_size = s;
  return static_cast<uint32_t>(rc);
}

uint32_t reg_delete_value(const RegKey& key, WideView name) {
  if (win::holds_nul(name)) return ERROR_INVALID_NAME;
  return static_cast<uint32_t>(RegDeleteValueW(win::hkey(key), win::wstr(name).c_str()));
}

uint32_t reg_delete_key_ex(const RegKey& root, WideView path, uint32_t view, uint32_t reserved) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  return static_cast<uint32_t>(
      RegDeleteKeyExW(win::hkey(root), win::wstr(path).c_str(), view, reserved));
}

uint32_t reg_delete_tree(const RegKey& root, WideView path) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  return static_cast<uint32_t>(RegDeleteTreeW(win::hkey(root), win::wstr(path).c_str()));
}

uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text) {
  if (win::holds_nul(name) || win::holds_nul(text)) return ERROR_INVALID_NAME;
  std::vector<wchar_t> data(text.begin(), text.end());
  data.push_back(L'\0');
  const auto bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  return static_cast<uint32_t>(RegSetValueExW(win::hkey(key), win::wstr(name).c_str(), 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(data.data()), bytes));
}

}  // namespace zv::sys
