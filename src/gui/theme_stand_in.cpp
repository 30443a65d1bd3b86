// Stand-ins for the theme's reading and writing until they are built: the
// window stays light.
#include "gui/theme.h"

namespace zv::gui {

bool system_prefers_dark() { return false; }

void apply_theme(bool /*dark*/) {}

}  // namespace zv::gui
