// Shared helpers of the Win32 implementation of the seam: text and handle
// conversions between the seam's own types and the Win32 ones, and the owners
// of what a primitive holds only for the length of its call (kernel handles,
// LocalAlloc memory, COM interfaces), released on every way out.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <utility>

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

// A kernel handle held by a primitive, closed when it goes out of scope
// unless handed on. Both null and INVALID_HANDLE_VALUE mean "none", as the
// calls that make handles use either.
class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE h) : value_(h) {}
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  ~KernelHandle() { reset(); }
  // For a call that writes a new handle: the old one is closed first.
  HANDLE* put() {
    reset();
    return &value_;
  }
  HANDLE get() const { return value_; }
  bool valid() const { return value_ != nullptr && value_ != INVALID_HANDLE_VALUE; }
  // The handle as the seam's own owning type.
  Handle to_owned() {
    HANDLE h = std::exchange(value_, nullptr);
    return Handle(to_value(h), true);
  }
  void reset() {
    if (valid()) CloseHandle(value_);
    value_ = nullptr;
  }

 private:
  HANDLE value_ = nullptr;
};

// Memory the system allocated with LocalAlloc for the caller (a message text,
// a SID string, an access list, an argument vector), freed with LocalFree.
template <class T>
class LocalMemory {
 public:
  LocalMemory() = default;
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  ~LocalMemory() {
    if (value_ != nullptr) LocalFree(value_);
  }
  T** put() { return &value_; }
  T* get() const { return value_; }

 private:
  T* value_ = nullptr;
};

// A COM interface pointer, released when it goes out of scope unless handed
// on to the seam's ComObject.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }
  // For a call that writes a new interface pointer.
  T** put() {
    reset();
    return &value_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  T* get() const { return value_; }
  T* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // The interface as the seam's own owning type.
  ComObject to_owned() { return ComObject(to_value(std::exchange(value_, nullptr)), true); }
  void reset() {
    if (value_ != nullptr) std::exchange(value_, nullptr)->Release();
  }

 private:
  T* value_ = nullptr;
};

}  // namespace zv::sys::win
