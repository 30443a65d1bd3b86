#include "engine/steps.h"

namespace zv {

// Not built yet: record nothing and let the run go on.
StepResult remove_scheduled_tasks(EngineContext&) { return std::nullopt; }
StepResult remove_keys_and_licences(EngineContext&) { return std::nullopt; }

}  // namespace zv
