// The seam's COM set-up: the calling thread's apartment and the process's
// security. COM objects are ComObject handles (os/sys.h), released by
// com_release, which lives here too.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

// CoInitializeEx(nullptr, COINIT_MULTITHREADED).
[[nodiscard]] uint32_t co_initialize_mta();

// CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
// RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr).
[[nodiscard]] uint32_t co_initialize_security();

}  // namespace zv::sys
