// The eleven small pictures of the About view and the confirmation cards,
// on a 40-unit grid, in fixed colours; later shapes cover earlier ones.
#include <cmath>
#include <numbers>

#include "gui/art/art.h"
#include "gui/art/grid.h"
#include "gui/art/shapes.h"

namespace zv::gui {

namespace {

void badge(GridPainter& g, ImDrawList& dl) {
  g.lines({{14, 2}, {20, 10}, {26, 2}}, art_colour::red, 3);
  g.card(7, 9, 33, 38, art_colour::ink, 3);
  g.rect(16, 12, 24, 14, art_colour::line_grey);
  g.circle(20, 21, 4, art_colour::red);
  // The shoulders: half an ellipse over the 13 points at 15-degree steps
  // from the left end over the top to the right end.
  ImVec2 shoulders[13];
  for (int k = 0; k < 13; ++k) {
    const double a = std::numbers::pi * (1.0 + k / 12.0);
    shoulders[k] = g.p(static_cast<float>(20 + 8 * std::cos(a)), static_cast<float>(33 + 6 * std::sin(a)));
  }
  shapes::fill_convex(dl, shoulders, art_colour::ink);
}

void stamp(GridPainter& g) {
  g.card(3, 31, 37, 37, art_colour::line_grey, 1);
  g.lines({{9, 34}, {31, 34}}, art_colour::red, 2);
  g.polygon({{16, 12}, {24, 12}, {26, 24}, {14, 24}}, art_colour::red);
  g.rect(7, 24, 33, 30, art_colour::ink, 1);
  g.circle(20, 8, 6, art_colour::red);
}

void envelope(GridPainter& g) {
  g.card(3, 9, 37, 33, art_colour::ink, 2);
  g.lines({{3, 11}, {20, 24}, {37, 11}}, art_colour::ink, 1.5f);
  g.circle(20, 24, 5, art_colour::red);
}

void app_window(GridPainter& g) {
  g.card(3, 6, 37, 35, art_colour::ink, 3);
  g.lines({{3, 13}, {37, 13}}, art_colour::ink, 1.5f);
  g.circle(8, 9.6f, 1.4f, art_colour::red);
  g.rect(8, 18, 19, 30, art_colour::red);
  g.rect(22, 18, 32, 20, art_colour::line_grey);
  g.rect(22, 23, 32, 25, art_colour::line_grey);
  g.rect(22, 28, 28, 30, art_colour::line_grey);
}

void key_tag(GridPainter& g) {
  g.polygon({{4, 20}, {18, 6}, {34, 6}, {34, 22}, {20, 36}}, kWhite, art_colour::ink, 1.5f);
  g.circle(29, 11, 2.2f, art_colour::red);
  g.ring(18, 22, 5, art_colour::red, 3);
}

void certificate(GridPainter& g) {
  g.card(6, 3, 34, 37, art_colour::ink, 2);
  g.rect(11, 9, 29, 11, art_colour::line_grey);
  g.rect(11, 14, 25, 16, art_colour::line_grey);
  g.lines({{11, 25}, {13, 21.5f}, {15, 24.5f}, {17, 24}, {18.5f, 22}, {20, 25}, {22, 23.5f}}, art_colour::ink, 1.5f);
  g.polygon({{25.5f, 30}, {30.5f, 30}, {32, 38}, {24, 38}}, art_colour::dark_red);
  g.circle(28, 28, 5, art_colour::red);
}

void buildings(GridPainter& g) {
  g.polygon({{3, 20}, {14, 9}, {25, 20}, {25, 36}, {3, 36}}, kWhite, art_colour::ink, 1.5f);
  g.rect(11, 26, 17, 36, art_colour::red);
  g.card(22, 4, 37, 36, art_colour::ink, 0);
  g.rect(26, 9, 29, 13, art_colour::line_grey);
  g.rect(31, 9, 34, 13, art_colour::line_grey);
  g.rect(26, 17, 29, 21, art_colour::line_grey);
  g.rect(31, 17, 34, 21, art_colour::line_grey);
  g.rect(28, 27, 33, 36, art_colour::ink);
}

void documents(GridPainter& g) {
  g.card(4, 12, 24, 37, art_colour::line_grey, 2);
  g.card(14, 4, 34, 29, art_colour::ink, 2);
  g.rect(18, 10, 30, 12, art_colour::line_grey);
  g.rect(18, 15, 30, 17, art_colour::line_grey);
  g.lines({{19, 22.5f}, {23, 25.5f}, {30, 19.5f}}, art_colour::red, 2.5f);
}

void parcel(GridPainter& g) {
  g.polygon({{4, 13}, {20, 5}, {36, 13}, {36, 29}, {20, 37}, {4, 29}}, kWhite, art_colour::ink, 1.5f);
  g.lines({{4, 13}, {20, 21}, {36, 13}}, art_colour::ink, 1.5f);
  g.lines({{20, 21}, {20, 37}}, art_colour::ink, 1.5f);
  g.lines({{12, 9}, {28, 17}, {28, 23}}, art_colour::red, 3);
}

void blocks(GridPainter& g) {
  g.card(3, 27, 19, 36, art_colour::ink, 1);
  g.rect(21, 26.2f, 37, 36.8f, art_colour::red, 1);
  g.rect(11, 15.2f, 29, 25.8f, art_colour::ink, 1);
  g.card(15, 5, 25, 14, art_colour::ink, 1);
}

void briefcase(GridPainter& g) {
  g.rect(8, 8, 15, 14, art_colour::red);
  g.rect(25, 8, 32, 14, art_colour::red);
  g.card(3, 14, 37, 34, art_colour::ink, 2);
  g.rect(9, 22, 31, 25, art_colour::line_grey);
}

}  // namespace

void draw_illustration(ImDrawList& painter, const Rect& rect, IllustrationKind kind) {
  GridPainter g(painter, rect.min(), rect.width() / 40);
  if (!g.usable()) return;
  switch (kind) {
    case IllustrationKind::Badge: badge(g, painter); break;
    case IllustrationKind::Stamp: stamp(g); break;
    case IllustrationKind::Envelope: envelope(g); break;
    case IllustrationKind::AppWindow: app_window(g); break;
    case IllustrationKind::KeyTag: key_tag(g); break;
    case IllustrationKind::Certificate: certificate(g); break;
    case IllustrationKind::Buildings: buildings(g); break;
    case IllustrationKind::Documents: documents(g); break;
    case IllustrationKind::Parcel: parcel(g); break;
    case IllustrationKind::Blocks: blocks(g); break;
    case IllustrationKind::Briefcase: briefcase(g); break;
  }
}

}  // namespace zv::gui
