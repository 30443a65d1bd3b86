// The program's entry on the main thread: language, then the command-line
// check or the window.
#pragma once

namespace zv {

// Returns the exit code of the window path; the check ends the process itself.
int app_main();

}  // namespace zv
