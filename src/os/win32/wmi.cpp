// WMI primitives: the locator, the connection and its proxy blanket, queries
// and their rows, one property of a row as text, and method calls.
#include "os/win32/com_support.h"  // first: windows.h before the other system headers

#include <objbase.h>
#include <oleauto.h>
#include <propidl.h>
#include <propvarutil.h>
#include <wbemcli.h>

#include "os/sys_wmi.h"

// Exported by propsys.dll (and in MinGW's import library) but not declared by
// MinGW's propvarutil.h.
extern "C" {
HRESULT WINAPI VariantToPropVariant(const VARIANT* var, PROPVARIANT* prop);
HRESULT WINAPI PropVariantToBSTR(REFPROPVARIANT prop, BSTR* out);
}

namespace zv::sys {

namespace {

using win::as;
using win::Bstr;
using win::hr;

// Wine's propsys exports VariantToPropVariant and PropVariantToBSTR only as
// stubs that abort the process. Under Wine the VARIANT is copied into the
// PROPVARIANT instead (the two share their layout for every type a WMI
// property has: numbers, BOOL, BSTR, SAFEARRAYs), and the text comes from
// PropVariantToStringAlloc, which Wine implements.
bool running_on_wine() {
  static const bool wine = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

HRESULT variant_to_propvariant(const VARIANT& value, PROPVARIANT& prop) {
  if (!running_on_wine()) return VariantToPropVariant(&value, &prop);
  static_assert(sizeof(VARIANT) == sizeof(PROPVARIANT));
  return PropVariantCopy(&prop, reinterpret_cast<const PROPVARIANT*>(&value));
}

HRESULT propvariant_to_text(const PROPVARIANT& prop, Wide& out) {
  if (!running_on_wine()) {
    BSTR text = nullptr;
    HRESULT h = PropVariantToBSTR(prop, &text);
    if (SUCCEEDED(h)) out = text != nullptr ? win::from_wstr(text, SysStringLen(text)) : Wide();
    SysFreeString(text);
    return h;
  }
  wchar_t* text = nullptr;
  HRESULT h = PropVariantToStringAlloc(prop, &text);
  if (SUCCEEDED(h)) out = text != nullptr ? win::from_wstr(text) : Wide();
  CoTaskMemFree(text);
  return h;
}

}  // namespace

uint32_t create_wbem_locator(ComObject& locator) {
  return win::create_instance<IWbemLocator>(CLSID_WbemLocator, IID_IWbemLocator, locator);
}

uint32_t wbem_connect_server(const ComObject& locator, WideView ns, ComObject& services) {
  services.reset();
  Bstr name(ns);
  if (name.get() == nullptr) return hr(E_OUTOFMEMORY);
  win::ComPtr<IWbemServices> object;
  const HRESULT h = as<IWbemLocator>(locator)->ConnectServer(name.get(), nullptr, nullptr, nullptr, 0x80, nullptr,
                                                             nullptr, object.put());
  if (SUCCEEDED(h) && object) services = object.to_owned();
  return hr(h);
}

uint32_t set_wbem_proxy_blanket(const ComObject& services) {
  return hr(CoSetProxyBlanket(as<IUnknown>(services), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                              RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                              EOAC_NONE));
}

uint32_t wbem_get_property_text(const ComObject& object, WideView name, Wide& out) {
  std::wstring n = win::wstr(name);
  VARIANT value;
  VariantInit(&value);
  HRESULT h = as<IWbemClassObject>(object)->Get(n.c_str(), 0, &value, nullptr, nullptr);
  if (SUCCEEDED(h)) {
    PROPVARIANT prop;
    PropVariantInit(&prop);
    h = variant_to_propvariant(value, prop);
    if (SUCCEEDED(h)) h = propvariant_to_text(prop, out);
    PropVariantClear(&prop);
  }
  VariantClear(&value);
  return SUCCEEDED(h) ? err::success : hr(h);
}

uint32_t wbem_exec_query(const ComObject& services, WideView query, uint32_t flags, ComObject& rows) {
  rows.reset();
  Bstr language(u"WQL");
  Bstr text(query);
  if (language.get() == nullptr || text.get() == nullptr) return hr(E_OUTOFMEMORY);
  win::ComPtr<IEnumWbemClassObject> object;
  const HRESULT h = as<IWbemServices>(services)->ExecQuery(language.get(), text.get(), static_cast<long>(flags),
                                                           nullptr, object.put());
  if (SUCCEEDED(h) && object) rows = object.to_owned();
  return hr(h);
}

uint32_t wbem_next(const ComObject& rows, uint32_t timeout_ms, ComObject& row, uint32_t& returned) {
  row.reset();
  returned = 0;
  win::ComPtr<IWbemClassObject> object;
  ULONG count = 0;
  const HRESULT h = as<IEnumWbemClassObject>(rows)->Next(static_cast<long>(timeout_ms), 1, object.put(), &count);
  if (count == 1 && object) {
    row = object.to_owned();
    returned = 1;
  }
  return hr(h);
}

uint32_t wbem_exec_method(const ComObject& services, WideView object_path, WideView method) {
  Bstr path(object_path);
  Bstr name(method);
  if (path.get() == nullptr || name.get() == nullptr) return hr(E_OUTOFMEMORY);
  return hr(as<IWbemServices>(services)->ExecMethod(path.get(), name.get(), 0, nullptr, nullptr, nullptr,
                                                    nullptr));
}

}  // namespace zv::sys
