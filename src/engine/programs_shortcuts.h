// Steps 6 and 8: Office's entries in Windows' list of installed programs,
// and its Start-menu shortcuts with the Office folders they leave empty.
#pragma once

#include "engine/run.h"

namespace zv {

// For a single product it ends with that product's Windows Installer
// registrations (installer.h).
[[nodiscard]] StepResult remove_program_entries(EngineContext& ctx);
[[nodiscard]] StepResult remove_shortcuts(EngineContext& ctx);

}  // namespace zv
