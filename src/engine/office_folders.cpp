#include "engine/steps.h"

namespace zv {

// Not built yet: record nothing and let the run go on.
StepResult remove_office_folders(EngineContext&) { return std::nullopt; }
StepResult remove_office_registry(EngineContext&) { return std::nullopt; }

}  // namespace zv
