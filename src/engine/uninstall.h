// Step 1, the standard uninstall: the product's own Microsoft uninstallers,
// one per registered uninstall entry, each waited for until the product's
// registration is gone, and a survey afterwards to see that it is.
#pragma once

#include "engine/run.h"

namespace zv {

// Go-on, or the outcome that ends the run: UninstallerFailed when an
// uninstaller failed or the product is still there afterwards,
// StoppedWaiting when that failure was recorded while the cancel flag was set.
[[nodiscard]] StepResult run_standard_uninstall(EngineContext& ctx);

}  // namespace zv
