// Opening the program's window, and what happens when it cannot be opened:
// the error box.
#pragma once

#include <string_view>

namespace zv {

// Opens the window and returns the exit code (0) after it closes, or after
// the error box when it cannot be opened.
int run_window(bool software);

// The error box: the message of the current language, an empty line and the
// error's text, with the program's name as caption.
void show_start_failure(std::string_view error);

}  // namespace zv
