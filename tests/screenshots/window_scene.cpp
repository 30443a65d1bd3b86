// The window as the program's own creator makes it.
#include "scene.h"

namespace zv::screenshots {
namespace {

void window(SceneContext& s) {
  if (!s.create_app()) return;
  s.window().frame();
}

const SceneEntry kWindow({"window", "the program's window after its first frame", {1.0f}, &window});

}  // namespace
}  // namespace zv::screenshots
