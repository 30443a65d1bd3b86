#include "engine/steps.h"

namespace zv {

// Not built yet: records nothing and lets the run go on.
StepResult close_programs_and_services(EngineContext&) { return std::nullopt; }

}  // namespace zv
