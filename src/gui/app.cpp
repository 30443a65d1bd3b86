#include "gui/app.h"

namespace zv::gui {

namespace {

// The frame so far: the window's background.
class Window : public App {
 public:
  void update(Ui& ui) override {
    const Rect w = ui.window_rect();
    ui.painter().AddRectFilled(w.min(), w.max(), IM_COL32(0xE6, 0xEA, 0xEE, 0xFF));
  }
};

}  // namespace

Created create_app(Toolkit& /*toolkit*/) { return {std::make_unique<Window>(), {}}; }

}  // namespace zv::gui
