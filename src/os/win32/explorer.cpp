// Waiting for the Windows shell to come back.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include "os/sys_explorer.h"

namespace zv::sys {

void pause_for_shell(uint32_t ms) { Sleep(ms); }

}  // namespace zv::sys
