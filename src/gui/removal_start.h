// The start of a removal, as "Yes, remove" of the confirmation page does it.
#pragma once

#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

// Acts only when the selected family's preview has arrived: copies its plan
// into a new run state (one empty row per step), shows the main view with
// the run and starts the removal thread with a new cancel flag. When the
// system refuses the thread, the window is as it was before (the
// confirmation page, no run) and a toast gives the system's reason. True
// when the removal thread was started.
bool start_removal(AppState& app, const RepaintHandle& toolkit);

}  // namespace zv::gui
