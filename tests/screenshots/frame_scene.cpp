// The frame around the regions: the background, the title bar and the
// tiles once the first check has arrived, the window outline and, in a
// second picture, the toast of the close guard; the regions not built yet
// draw nothing.
#include "gui/app.h"
#include "gui/workers.h"
#include "scene.h"
#include "text/language.h"

namespace zv::screenshots {
namespace {

void frame(SceneContext& s) {
  if (!s.create_app()) return;
  gui::AppState& app = static_cast<gui::Application*>(s.window().app())->state();
  s.window().run_until([&] {
    for (const auto& tile : app.tiles) {
      if (!tile) return false;
    }
    return app.survey.has_value();
  });
  s.window().settle();
  s.shoot("checked");
  gui::show_toast(app, s.window().now(), std::string(tr("Дочекайтеся завершення", "Please wait for it to finish")));
  s.window().frame();
  s.shoot("toast");
}

const SceneEntry kFrame({"frame", "the frame with the checked tiles, and the close guard's toast", {1.0f}, &frame});

}  // namespace
}  // namespace zv::screenshots
