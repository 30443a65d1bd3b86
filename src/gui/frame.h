// The window's frame: what the application does each time the toolkit calls
// it — take in what the workers sent, follow the system theme, handle Escape
// and the close request, and paint the whole window from the state.
#pragma once

#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

// One frame of the application, on the window thread.
void app_update(AppState& app, Ui& ui);

// A frame 250 ms from now, so that a toast that has run out is taken away
// without any input.
void request_periodic_repaint(Ui& ui);

}  // namespace zv::gui
