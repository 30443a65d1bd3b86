// Shell primitives: the shell's link object, loading a .lnk file and reading
// its target path; the notice that file associations changed.
#include "os/win32/com_support.h"  // first: windows.h before the other system headers

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "os/sys_shell.h"

namespace zv::sys {

using win::as;
using win::hr;

uint32_t create_shell_link(ComObject& link) {
  return win::create_instance<IShellLinkW>(CLSID_ShellLink, IID_IShellLinkW, link);
}

uint32_t shell_link_load(const ComObject& link, WideView path) {
  if (win::holds_nul(path)) return static_cast<uint32_t>(HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
  if (!link) return shell::e_invalidarg;
  win::ComPtr<IPersistFile> file;
  const HRESULT h = as<IShellLinkW>(link)->QueryInterface(IID_IPersistFile, file.put_void());
  if (FAILED(h) || !file) return hr(FAILED(h) ? h : E_NOINTERFACE);
  const std::wstring name = win::wstr(path);
  return hr(file->Load(name.c_str(), STGM_READ));
}

uint32_t shell_link_get_path(const ComObject& link, uint32_t capacity, uint32_t flags, Wide& out) {
  out.clear();
  if (!link || capacity == 0) return shell::e_invalidarg;
  std::vector<wchar_t> buffer(capacity, L'\0');
  HRESULT h = as<IShellLinkW>(link)->GetPath(buffer.data(), static_cast<int>(capacity), nullptr, flags);
  size_t length = 0;
  while (length < buffer.size() && buffer[length] != L'\0') ++length;
  out = win::from_wstr(buffer.data(), length);
  return hr(h);
}

void shell_change_notify(uint32_t event, uint32_t flags) {
  SHChangeNotify(static_cast<LONG>(event), flags, nullptr, nullptr);
}

}  // namespace zv::sys
