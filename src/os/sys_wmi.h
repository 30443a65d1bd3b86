// The seam's WMI calls: the locator, the connection and its proxy blanket,
// queries with their result rows, one property of a row as text, and method
// calls on object paths. The calling thread has initialised COM
// (sys_com.h); HRESULTs throughout.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace wmi {
// IWbemServices::ExecQuery flags.
inline constexpr uint32_t flag_return_immediately = 0x10;
inline constexpr uint32_t flag_forward_only = 0x20;
// IEnumWbemClassObject::Next: no time limit.
inline constexpr uint32_t infinite = 0xFFFFFFFFu;
// Success codes of Next: rows delivered as asked (WBEM_S_NO_ERROR), fewer or
// none because the rows are exhausted (WBEM_S_FALSE), none in time
// (WBEM_S_TIMEDOUT).
inline constexpr uint32_t s_no_error = 0;
inline constexpr uint32_t s_false = 1;
inline constexpr uint32_t s_timedout = 0x40004;
}  // namespace wmi

// CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator).
[[nodiscard]] uint32_t create_wbem_locator(ComObject& locator);

// IWbemLocator::ConnectServer(ns, nullptr, nullptr, nullptr, 0x80, nullptr,
// nullptr). A success without an object leaves `services` empty.
[[nodiscard]] uint32_t wbem_connect_server(const ComObject& locator, WideView ns, ComObject& services);

// CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
// RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE).
[[nodiscard]] uint32_t set_wbem_proxy_blanket(const ComObject& services);

// IWbemClassObject::Get(name), VariantToPropVariant and PropVariantToBSTR:
// the property as text. The HRESULT of the first failing call, else 0.
[[nodiscard]] uint32_t wbem_get_property_text(const ComObject& object, WideView name, Wide& out);

// IWbemServices::ExecQuery("WQL", query, flags, nullptr, &rows).
[[nodiscard]] uint32_t wbem_exec_query(const ComObject& services, WideView query, uint32_t flags,
                                       ComObject& rows);

// IEnumWbemClassObject::Next(timeout_ms, 1, &row, &returned): one row at a
// time. Returns the call's HRESULT; `row` is set when `returned` is 1.
[[nodiscard]] uint32_t wbem_next(const ComObject& rows, uint32_t timeout_ms, ComObject& row, uint32_t& returned);

// IWbemServices::ExecMethod(object_path, method, 0, nullptr, nullptr, nullptr,
// nullptr): no input parameters, no output parameters asked for, no call
// result object. The HRESULT of the call (a method that ran and failed gives
// its failure; the method's own return value is not read).
[[nodiscard]] uint32_t wbem_exec_method(const ComObject& services, WideView object_path, WideView method);

}  // namespace zv::sys
