// The host build has no window: the program's start there fails the way a
// machine without a display would, and tests drive the application through
// HeadlessWindow instead.
#include "gui/shell.h"

namespace zv::gui {

std::optional<std::string> run_shell(const WindowOptions& /*options*/, const AppCreator& /*create*/) {
  return std::string("no window: this build has no window system");
}

}  // namespace zv::gui
