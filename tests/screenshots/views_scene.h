// What the scenes of the title bar, the tiles, the step list and the art
// sheet share: an application that holds an AppState set up by the scene,
// made as the program's creator makes its own (the program's fonts from the
// demo machine's fonts folder, the system's theme, the "mark" texture), and
// that paints the window's background and then what the scene asks.
#pragma once

#include <functional>

#include "gui/app_state.h"
#include "gui/shell.h"
#include "gui/toolkit.h"
#include "scene.h"

namespace zv::screenshots {

class ViewsApp : public gui::App {
 public:
  void update(gui::Ui& ui) override;
  gui::AppState state;
  std::function<void(gui::AppState&, gui::Ui&)> paint;
};

// Creates a ViewsApp in the scene's window; null (the scene has failed) when
// it cannot be created.
ViewsApp* create_views_app(SceneContext& s);

// A preview of a dry run: the plan and each step's items.
gui::CheckResult sample_preview(ProductFamily target, size_t extra_items = 0);

}  // namespace zv::screenshots
