// The WMI connection to root\cimv2 with Windows authentication and
// impersonation, and single properties of returned objects as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os/error.h"
#include "os/sys.h"

namespace zv {

struct WmiServices {
  sys::ComObject services;
};

// The connected services, or the text of the first failing call (the COM
// error object's description, else the system's description of the code).
[[nodiscard]] Result<WmiServices> wmi_connect();

// Calls a method without parameters on the object at `object_path`;
// success, or the COM failure's text.
[[nodiscard]] Status wmi_exec_method(const sys::ComObject& services, std::string_view object_path,
                                     std::string_view method);

[[nodiscard]] std::optional<std::string> wmi_get_string(const sys::ComObject& object, std::string_view name);

}  // namespace zv
