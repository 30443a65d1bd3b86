// Error descriptions: the system's message table and the COM error object a
// failing call leaves on the thread.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <oleauto.h>

#include "os/sys_errors.h"

namespace zv::sys {

std::optional<Wide> format_system_message(uint32_t code) {
  win::LocalMemory<wchar_t> buffer;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
  if (length == 0 || buffer.get() == nullptr) return std::nullopt;
  return win::from_wstr(buffer.get(), length);
}

std::optional<Wide> take_com_error_description() {
  win::ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return std::nullopt;
  BSTR description = nullptr;
  std::optional<Wide> text;
  if (SUCCEEDED(info->GetDescription(&description)) && description != nullptr) {
    const UINT length = SysStringLen(description);
    if (length != 0) text = win::from_wstr(description, length);
  }
  SysFreeString(description);
  return text;
}

}  // namespace zv::sys
