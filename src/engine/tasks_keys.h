// Steps 2 and 3: Office's scheduled tasks; the product keys of Windows'
// licensing service, the user's licence files and keys and the saved Office
// sign-in credentials.
#pragma once

#include "engine/run.h"

namespace zv {

[[nodiscard]] StepResult remove_scheduled_tasks(EngineContext& ctx);
[[nodiscard]] StepResult remove_keys_and_licences(EngineContext& ctx);

}  // namespace zv
