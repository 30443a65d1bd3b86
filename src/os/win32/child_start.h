// The one CreateProcessW of the Win32 implementation, shared by the child
// primitives (child.cpp) and the captured child (captured.cpp).
#pragma once

#include "os/win32/win.h"

#include <vector>

namespace zv::sys::win {

// What a child is started with besides its program and command line.
struct ChildStart {
  DWORD creation_flags = 0;
  // The child's standard handles (STARTF_USESTDHANDLES), when `redirect`.
  bool redirect = false;
  HANDLE std_input = nullptr;
  HANDLE std_output = nullptr;
  HANDLE std_error = nullptr;
  // The handles the child inherits, and no others
  // (PROC_THREAD_ATTRIBUTE_HANDLE_LIST); empty: it inherits nothing.
  std::vector<HANDLE> inherited;
};

// CreateProcessW(program, a private copy of the command line, ...,
// inheriting exactly `start.inherited`): `process` receives the process
// handle, the thread handle is closed at once. 0 or the error.
uint32_t start_child(WideView program, WideView command_line, const ChildStart& start, Handle& process);

// The null device, opened for reading and writing and inheritable: the
// standard handles of a child that reads nothing and whose output goes
// nowhere.
uint32_t open_null_device(KernelHandle& device);

}  // namespace zv::sys::win
