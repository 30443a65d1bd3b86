// The seam's error descriptions: the system's message texts and the
// description a COM call leaves.
#pragma once

#include <cstdint>
#include <optional>

#include "os/sys.h"

namespace zv::sys {

// FormatMessageW(FROM_SYSTEM | IGNORE_INSERTS, code): the system's own text,
// absent when it has none. Works for Win32 codes and HRESULTs alike.
[[nodiscard]] std::optional<Wide> format_system_message(uint32_t code);

// GetErrorInfo: the description of the calling thread's COM error object,
// absent when the last failing call left none (or it has no description).
// Taking it clears it, so that it never describes a later failure.
[[nodiscard]] std::optional<Wide> take_com_error_description();

}  // namespace zv::sys
