// The window's application: its creator, which the window shell calls once
// when the window and its renderer exist.
#pragma once

#include "gui/shell.h"

namespace zv::gui {

// Creates the application object, or says why it cannot be created.
Created create_app(Toolkit& toolkit);

}  // namespace zv::gui
