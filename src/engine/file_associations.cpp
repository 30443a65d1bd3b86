#include "engine/steps.h"

namespace zv {

// Not built yet: records nothing and lets the run go on.
StepResult remove_file_associations(EngineContext&) { return std::nullopt; }

}  // namespace zv
