// The seam's calls for a child whose standard output the program reads (the
// task list): starting it with a pipe, and reading the pipe.
#pragma once

#include <cstdint>

#include "os/sys.h"
#include "os/sys_child.h"

namespace zv::sys {

// ERROR_BROKEN_PIPE: the write end of a pipe is closed and its data are read.
inline constexpr uint32_t err_broken_pipe = 109;

// CreatePipe, CreateFileW("NUL") and CreateProcessW with
// PROC_THREAD_ATTRIBUTE_HANDLE_LIST: the child's standard output is the
// pipe's write end, its standard input (when `child_spec.stdin_null`) and its
// standard error the null device, and those handles are the only ones it
// inherits (`child_spec.output_null` is not looked at). The parent keeps only the
// pipe's read end (`output`) and the child's process handle (`process`); the
// write end is closed here, so the pipe ends when the child and its own
// children have closed their copies.
[[nodiscard]] uint32_t create_process_captured(const ChildSpec& child_spec, Handle& process, Handle& output);

// ReadFile(pipe, data, size, &read, nullptr) on the read end of a pipe: waits
// until the child writes or the pipe ends. ERROR_BROKEN_PIPE once everything
// written is read and the write end is closed.
[[nodiscard]] uint32_t read_pipe(const Handle& pipe, uint8_t* data, uint32_t size, uint32_t& read);

}  // namespace zv::sys
