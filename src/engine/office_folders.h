// Steps 4 and 5: Office's program, shared, data and cache folders with the
// installation caches of the fixed drives; Office's registry roots (the
// add-in registrations of other programs kept) and the keys beside them.
#pragma once

#include "engine/run.h"

namespace zv {

[[nodiscard]] StepResult remove_office_folders(EngineContext& ctx);
[[nodiscard]] StepResult remove_office_registry(EngineContext& ctx);

}  // namespace zv
