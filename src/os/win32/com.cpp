// COM set-up: the calling thread's apartment, the process's security, and
// the release of the seam's COM objects.
#include "os/win32/com_support.h"  // first: windows.h before the other system headers

#include <objbase.h>

#include "os/sys_com.h"

namespace zv::sys {

using win::hr;

void com_release(uintptr_t object) { reinterpret_cast<IUnknown*>(object)->Release(); }

uint32_t co_initialize_mta() { return hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

uint32_t co_initialize_security() {
  return hr(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr));
}

}  // namespace zv::sys
