// The seam's calls of the program's start and end: its command line and own
// path, the user's language settings, the error box and the exit.
#pragma once

#include <cstdint>
#include <vector>

#include "os/sys.h"

namespace zv::sys {

// GetCommandLineW split by CommandLineToArgvW (the program's own path first).
[[nodiscard]] std::vector<Wide> command_line_arguments();

// GetModuleFileNameW(nullptr, buffer, capacity): the program's own path.
// `length` receives the UTF-16 units written (without the NUL); a path that
// does not fit is cut and the call gives ERROR_INSUFFICIENT_BUFFER.
[[nodiscard]] uint32_t get_module_file_name(char16_t* buffer, uint32_t capacity, uint32_t& length);

// GetUserDefaultUILanguage, GetUserDefaultLCID, GetUserGeoID(GEOCLASS_NATION).
[[nodiscard]] uint16_t get_user_default_ui_language();
[[nodiscard]] uint32_t get_user_default_lcid();
[[nodiscard]] int32_t get_user_geo_id();

// ExitProcess.
[[noreturn]] void exit_process(uint32_t code);

// MessageBoxW(nullptr, text, caption, flags), waiting until it is closed.
void message_box(WideView text, WideView caption, uint32_t flags);

}  // namespace zv::sys
