// The seven line icons of the title-bar buttons, the notice cards and the
// step rows, on a 24-unit grid.
#include "gui/art/art.h"
#include "gui/art/grid.h"

namespace zv::gui {

void draw_icon(ImDrawList& painter, float cx, float cy, float size, IconKind kind, ImU32 colour) {
  GridPainter g(painter, {cx - size / 2, cy - size / 2}, size / 24);
  if (!g.usable()) return;
  switch (kind) {
    case IconKind::Check:
      g.lines({{5, 12.5f}, {10, 17.5f}, {19, 7}}, colour, 2.4f);
      break;
    case IconKind::Close:
      g.lines({{6.5f, 6.5f}, {17.5f, 17.5f}}, colour, 2);
      g.lines({{17.5f, 6.5f}, {6.5f, 17.5f}}, colour, 2);
      break;
    case IconKind::ChevronDown:
      g.lines({{6, 9.5f}, {12, 15.5f}, {18, 9.5f}}, colour, 2);
      break;
    case IconKind::ChevronUp:
      g.lines({{6, 15}, {12, 9}, {18, 15}}, colour, 2);
      break;
    case IconKind::Minus:
      g.lines({{6, 12}, {18, 12}}, colour, 1.6f);
      break;
    case IconKind::Info:
      g.ring(12, 12, 8.5f, colour, 1.8f);
      g.lines({{12, 11}, {12, 16.5f}}, colour, 2);
      g.circle(12, 7.8f, 1.3f, colour);
      break;
    case IconKind::Warning:
      // One open path; its last short segment closes the apex cleanly.
      g.lines({{12, 4}, {21, 19.5f}, {3, 19.5f}, {12, 4}, {12.5f, 5}}, colour, 1.8f);
      g.lines({{12, 9.5f}, {12, 14}}, colour, 2);
      g.circle(12, 16.8f, 1.3f, colour);
      break;
  }
}

}  // namespace zv::gui
