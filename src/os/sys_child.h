// The seam's child-process calls: starting a program, hidden with its
// standard handles on the null device (the System32 tools) or with its
// normal window (the uninstallers, Explorer, the program itself). The child
// is then waited for and ended with the calls of sys_processes.h; a child
// whose output is read is sys_captured.h's.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace child {
// CREATE_NO_WINDOW.
inline constexpr uint32_t create_no_window = 0x08000000;
}  // namespace child

// How a hidden child process is started (CreateProcessW).
struct ChildSpec {
  Wide program;       // lpApplicationName: the program file itself
  Wide command_line;  // the whole command line, program quoted first
  uint32_t creation_flags = 0;
  bool stdin_null = true;   // standard input from the null device
  bool output_null = true;  // standard output and error to the null device
};

// CreateProcessW; `process` receives the child's process handle, the thread
// handle is closed at once. A child with a redirected standard handle
// inherits those handles and nothing else of this process.
[[nodiscard]] uint32_t create_process(const ChildSpec& child_spec, Handle& process);

// CreateProcessW(program, command_line, nullptr, nullptr, FALSE, 0, nullptr,
// nullptr, &si, &pi) with a zeroed STARTUPINFOW: `program` is the program
// file itself (lpApplicationName, never searched for or split at blanks),
// `command_line` the whole command line; the child gets its normal window,
// inherits no handle and has no redirected standard handles. `process`
// receives the process handle; the thread handle is closed at once.
[[nodiscard]] uint32_t start_program_with_window(WideView program, WideView command_line, Handle& process);

}  // namespace zv::sys
