#include "engine/steps.h"

namespace zv {

// Not built yet: record nothing and let the run go on.
StepResult remove_product_settings(EngineContext&) { return std::nullopt; }
StepResult clear_icon_cache(EngineContext&) { return std::nullopt; }

}  // namespace zv
