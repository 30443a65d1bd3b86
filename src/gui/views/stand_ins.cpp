// Stand-ins for the region painters that are not built yet: each draws
// nothing, so that the frame runs whole. Each goes when its painter comes.
#include "gui/views/views.h"

namespace zv::gui {

void draw_main_view(AppState& /*app*/, Ui& /*ui*/, const Rect& /*panel*/) {}

void draw_about_view(AppState& /*app*/, Ui& /*ui*/, const Rect& /*panel*/) {}

void draw_footer(AppState& /*app*/, Ui& /*ui*/) {}

}  // namespace zv::gui
