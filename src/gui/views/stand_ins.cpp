// Stand-ins for the region painters that are not built yet: each draws
// nothing, so that the frame runs whole. The title bar's stand-in makes the
// areas of the drag zone and the window buttons, so that the frame's own
// window commands and the resize zones over them work already. Each goes when
// its painter comes.
#include "gui/views/views.h"

namespace zv::gui {

void draw_title_bar(AppState& /*app*/, Ui& ui) {
  const Rect w = ui.window_rect();
  if (ui.interact(title_drag_zone(w), ui.id_of("drag"), Sense::Drag).drag_started) ui.start_drag();
  if (ui.interact({w.right - 92, w.top, w.right - 46, w.top + 34}, ui.id_of("minimise"), Sense::Click).clicked) {
    ui.minimise();
  }
  if (ui.interact({w.right - 46, w.top, w.right, w.top + 34}, ui.id_of("close"), Sense::Click).clicked) ui.close();
}

void draw_tiles(AppState& /*app*/, Ui& /*ui*/) {}

void draw_main_view(AppState& /*app*/, Ui& /*ui*/, const Rect& /*panel*/) {}

void draw_about_view(AppState& /*app*/, Ui& /*ui*/, const Rect& /*panel*/) {}

void draw_footer(AppState& /*app*/, Ui& /*ui*/) {}

}  // namespace zv::gui
