// Step 9: what Windows Installer keeps about Office products, their cached
// packages and Office's side-by-side assembly registrations.
#pragma once

#include "engine/run.h"
#include "os/machine.h"

namespace zv {

[[nodiscard]] StepResult remove_installer_registrations(EngineContext& ctx);

// The publishers of the Windows Installer products that count as Office's
// only by their name and publisher, as the machine has them now.
[[nodiscard]] InstallerPublishers read_installer_publishers(const MachineContext& machine);
// The context's publishers, read now when the run has none yet.
[[nodiscard]] const InstallerPublishers& installer_publishers(EngineContext& ctx);

}  // namespace zv
