// Helpers of the COM primitives: HRESULTs as seam codes, the interface behind
// a ComObject, new objects of a class, and BSTR copies of seam texts.
#pragma once

#include "os/win32/win.h"

#include <objbase.h>
#include <oleauto.h>

namespace zv::sys::win {

inline uint32_t hr(HRESULT h) { return static_cast<uint32_t>(h); }

template <class T>
T* as(const ComObject& object) {
  return reinterpret_cast<T*>(object.value());
}

// CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid): the new object
// handed to `out` when the call succeeds with one.
template <class T>
uint32_t create_instance(REFCLSID clsid, REFIID iid, ComObject& out) {
  out.reset();
  ComPtr<T> object;
  const HRESULT h = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object.put_void());
  if (SUCCEEDED(h) && object) out = object.to_owned();
  return hr(h);
}

// A BSTR copy of a seam text, freed when it goes out of scope.
class Bstr {
 public:
  explicit Bstr(WideView text)
      : value_(SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }
  BSTR get() const { return value_; }

 private:
  BSTR value_;
};

}  // namespace zv::sys::win
