#include "os/wmi.h"

#include "os/sys_com.h"
#include "os/sys_wmi.h"
#include "text/utf.h"

namespace zv {

namespace {
constexpr uint32_t kUnspecifiedError = 0x80004005u;  // E_FAIL
bool failed(uint32_t hr) { return (hr & 0x80000000u) != 0; }
}  // namespace

Result<WmiServices> wmi_connect() {
  // Both results are ignored: a thread that already has COM keeps it, and the
  // process's security can be set only once (a later connection of the same
  // run fails that call harmlessly).
  (void)sys::co_initialize_mta();
  (void)sys::co_initialize_security();

  sys::ComObject locator;
  if (uint32_t hr = sys::create_wbem_locator(locator); failed(hr)) return Failure{com_error_text(hr)};
  WmiServices result;
  if (uint32_t hr = sys::wbem_connect_server(locator, u"root\\cimv2", result.services); failed(hr)) {
    return Failure{com_error_text(hr)};
  }
  if (!result.services) return Failure{com_error_text(kUnspecifiedError)};
  if (uint32_t hr = sys::set_wbem_proxy_blanket(result.services); failed(hr)) {
    return Failure{com_error_text(hr)};
  }
  return result;
}

Status wmi_exec_method(const sys::ComObject& services, std::string_view object_path, std::string_view method) {
  const uint32_t hr = sys::wbem_exec_method(services, wide_from_wtf8(object_path), wide_from_wtf8(method));
  if (failed(hr)) return Status::fail(com_error_text(hr));
  return {};
}

std::optional<std::string> wmi_get_string(const sys::ComObject& object, std::string_view name) {
  sys::Wide text;
  if (failed(sys::wbem_get_property_text(object, wide_from_wtf8(name), text))) return std::nullopt;
  return utf8_from_wide_lossy(text);
}

}  // namespace zv
