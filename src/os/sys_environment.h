// The seam's environment variables.
#pragma once

#include <optional>

#include "os/sys.h"

namespace zv::sys {

// GetEnvironmentVariableW: absent when the variable is unset; an empty value is
// present and empty.
[[nodiscard]] std::optional<Wide> get_environment_variable(WideView name);

}  // namespace zv::sys
