#include "engine/steps.h"

namespace zv {

// Not built yet: records nothing and lets the run go on.
StepResult run_standard_uninstall(EngineContext&) { return std::nullopt; }

}  // namespace zv
