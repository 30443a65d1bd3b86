// Steps 10 and 11: the user's per-version settings of a product's
// applications, and Explorer's icon cache of the interactive user.
#pragma once

#include "engine/run.h"

namespace zv {

[[nodiscard]] StepResult remove_product_settings(EngineContext& ctx);
[[nodiscard]] StepResult clear_icon_cache(EngineContext& ctx);

}  // namespace zv
