// Shared helpers of the Win32 implementation of the seam: text and handle
// conversions between the seam's own types and the Win32 ones.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "os/sys.h"

namespace zv::sys::win {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected");

// True when a seam text holds a NUL: as a NUL-terminated string the system
// would see only the part before it (a key's parent, another file), so every
// primitive refuses such a path or name with ERROR_INVALID_NAME.
inline bool holds_nul(WideView text) { return text.find(u'\0') != WideView::npos; }

// A NUL-terminated copy of a seam text as the system's wide string.
inline std::wstring wstr(WideView text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline Wide from_wstr(const wchar_t* text, size_t length) {
  return Wide(reinterpret_cast<const char16_t*>(text), length);
}
inline Wide from_wstr(const wchar_t* text) { return from_wstr(text, wcslen(text)); }

// A path as handed to a file call, exactly as the portable code formed it
// (system_path of os/files.h gives long paths and exact names their
// extended-length form). NUL-terminated; see holds_nul.
inline std::wstring file_path(WideView path) { return wstr(path); }

// The HKEY of a registry handle. The predefined roots travel as their 32-bit
// values (0x80000001 and so on); the system's own constants are those values
// sign-extended to pointer width.
inline HKEY hkey(const RegKey& key) {
  uintptr_t v = key.value();
  if ((v >> 32) == 0 && (v & 0xF0000000u) == 0x80000000u) {
    return reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(v))));
  }
  return reinterpret_cast<HKEY>(v);
}

inline HANDLE handle(const Handle& h) { return reinterpret_cast<HANDLE>(h.value()); }

inline uintptr_t to_value(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace zv::sys::win
