// The seam's child-process calls for programs that run with a window of their
// own (the uninstallers), and reading the image path of a running process.
// Same rules as os/sys.h: one primitive per system call, no Win32 types,
// UTF-16 texts, Win32 error codes.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

// The buffer QueryFullProcessImageNameW is given, in UTF-16 units (NUL
// included).
inline constexpr uint32_t image_name_units = 1024;

// CreateProcessW(program, command_line, nullptr, nullptr, FALSE, 0, nullptr,
// nullptr, &si, &pi) with a zeroed STARTUPINFOW: `program` is the program
// file itself (lpApplicationName, never searched for or split at blanks),
// `command_line` the whole command line; the child gets its normal window,
// inherits no handle and has no redirected standard handles. `process`
// receives the process handle; the thread handle is closed at once.
uint32_t start_program_with_window(WideView program, WideView command_line, Handle& process);

// WaitForSingleObject(process, 0): `ended` is true for WAIT_OBJECT_0 and false
// for WAIT_TIMEOUT; WAIT_FAILED returns the last error.
uint32_t process_has_ended(const Handle& process, bool& ended);

// QueryFullProcessImageNameW(process, 0, buffer of image_name_units, &size)
// of a process opened with at least PROCESS_QUERY_LIMITED_INFORMATION: the
// Win32 form of its executable's full path.
uint32_t query_full_process_image_name(const Handle& process, Wide& path);

}  // namespace zv::sys
