// The window's application: its creator, which the window shell calls once
// when the window and its renderer exist, and the application object the
// toolkit then calls every frame.
#pragma once

#include "gui/app_state.h"
#include "gui/shell.h"

namespace zv::gui {

// The one application object: the window's state and its frame.
class Application final : public App {
 public:
  void update(Ui& ui) override;
  AppState& state() { return state_; }

 private:
  AppState state_;
};

// Creates the application object and starts the first check, or says why it
// cannot be created.
Created create_app(Toolkit& toolkit);

}  // namespace zv::gui
