#include "engine/steps.h"

namespace zv {

// Not built yet: record nothing and let the run go on.
StepResult remove_program_entries(EngineContext&) { return std::nullopt; }
StepResult remove_shortcuts(EngineContext&) { return std::nullopt; }

}  // namespace zv
