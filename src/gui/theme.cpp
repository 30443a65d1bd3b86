#include "gui/theme.h"

namespace zv::gui {

namespace {
// Only the window thread writes and reads it.
Theme g_theme = Theme::Light;
}  // namespace

Theme current_theme() { return g_theme; }

}  // namespace zv::gui
