// A child whose standard output the program reads (the task list): started
// with a pipe for its output, and the pipe read.
#include "os/win32/child_start.h"  // first: windows.h before the other system headers

#include "os/sys_captured.h"

namespace zv::sys {

uint32_t create_process_captured(const ChildSpec& child_spec, Handle& process, Handle& output) {
  process.reset();
  output.reset();
  if (win::holds_nul(child_spec.program) || win::holds_nul(child_spec.command_line)) return ERROR_INVALID_NAME;

  // Both pipe ends start out not inheritable; only the write end becomes
  // inheritable, and the handle list hands the child that end and the null
  // device and nothing else.
  win::KernelHandle read_end;
  win::KernelHandle write_end;
  if (!CreatePipe(read_end.put(), write_end.put(), nullptr, 0)) return GetLastError();
  if (!SetHandleInformation(write_end.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return GetLastError();
  win::KernelHandle null_device;
  if (uint32_t rc = win::open_null_device(null_device); rc != err::success) return rc;

  win::ChildStart start;
  start.creation_flags = child_spec.creation_flags;
  start.redirect = true;
  start.std_input = child_spec.stdin_null ? null_device.get() : GetStdHandle(STD_INPUT_HANDLE);
  start.std_output = write_end.get();
  start.std_error = null_device.get();
  start.inherited = {write_end.get(), null_device.get()};
  if (uint32_t rc = win::start_child(child_spec.program, child_spec.command_line, start, process);
      rc != err::success) {
    return rc;
  }
  // The parent's copy of the write end goes now (and the null device): the
  // pipe ends once the child and its own children have closed theirs.
  output = read_end.to_owned();
  return err::success;
}

uint32_t read_pipe(const Handle& pipe, uint8_t* data, uint32_t size, uint32_t& read) {
  read = 0;
  DWORD n = 0;
  if (!ReadFile(win::handle(pipe), data, size, &n, nullptr)) return GetLastError();
  read = n;
  return err::success;
}

}  // namespace zv::sys
