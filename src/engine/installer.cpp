#include "engine/steps.h"

namespace zv {

// Not built yet: record nothing and let the run go on.
StepResult remove_installer_registrations(EngineContext&) { return std::nullopt; }

}  // namespace zv
