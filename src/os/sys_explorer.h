// The seam's call for waiting on the Windows shell while it starts again.
// Same rules as os/sys.h: one primitive per system call, no Win32 types.
//
// Ending Explorer, looking for it and starting it again need nothing of their
// own: list_processes and kill_process (os/process.h) end it and look for it,
// start_program_with_window (os/sys_child.h) starts it.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

// Sleep(ms): the pause between two looks at the process list while the
// program waits for Explorer to run again. Windows restarts its shell by
// itself once the shell has ended; the simulated machine does that during
// these pauses, on a schedule its test gives it.
void pause_for_shell(uint32_t ms);

}  // namespace zv::sys
