// The product logos on a 64-unit grid: a page with the family's contents
// (a document, a flow chart, a Gantt chart), three stacked pages with a
// cross for Everything, and the torn page of a program that is gone but left
// remains behind.
#include <array>

#include "gui/art/art.h"
#include "gui/art/grid.h"

namespace zv::gui {

namespace {

void everything(GridPainter& g, bool grey) {
  const auto colour = [&](ImU32 c) { return grey ? art_colour::grey : c; };
  g.card(13, 3, 47, 49, colour(art_colour::project), 3);
  g.card(8, 9, 42, 55, colour(art_colour::visio), 3);
  g.card(3, 15, 37, 61, colour(art_colour::office), 3);
  g.lines({{12, 30}, {28, 46}}, colour(art_colour::red), 3);
  g.lines({{28, 30}, {12, 46}}, colour(art_colour::red), 3);
}

void office_heading(GridPainter& g, ImU32 h) {
  g.rect(10, 11, 28, 16, h, 1);
  g.rect(10, 21, 40, 23, art_colour::line_grey);
  g.rect(10, 26, 34, 28, art_colour::line_grey);
}

void office(GridPainter& g, ImU32 h) {
  office_heading(g, h);
  g.rect(20, 40, 30, 46, h);
  for (float y : {34.0f, 40.0f, 46.0f, 52.0f}) g.lines({{10, y}, {40, y}}, h, 1);
  for (float x : {10.0f, 20.0f, 30.0f, 40.0f}) g.lines({{x, 34}, {x, 52}}, h, 1);
}

void visio_top(GridPainter& g, ImU32 h, float diamond_bottom) {
  g.rect(17, 10, 33, 19, h, 4);
  g.lines({{25, 19}, {25, 24}}, h, 1.5f);
  g.polygon({{25, 24}, {34, 32}, {25, diamond_bottom}, {16, 32}}, kWhite, h, 1.5f);
}

void visio(GridPainter& g, ImU32 h) {
  visio_top(g, h, 40);
  g.lines({{25, 40}, {25, 44}}, h, 1.5f);
  g.lines({{34, 32}, {39, 32}, {39, 44}}, h, 1.5f);
  g.rect(18, 44, 31, 53, h);
  g.card(34, 44, 43, 53, h, 0);
}

void project_bars(GridPainter& g, ImU32 h, float up) {
  g.rect(10, 14 - up, 23, 19 - up, h, 1);
  g.rect(18, 24 - up, 33, 29 - up, h, 1);
}

void project(GridPainter& g, ImU32 h) {
  for (float x : {10.0f, 20.0f, 30.0f, 40.0f}) g.lines({{x, 10}, {x, 53}}, art_colour::grid_grey, 1);
  g.rect(24, 34, 40, 39, h, 1);
  g.polygon({{37, 43}, {41, 47}, {37, 51}, {33, 47}}, h, h, 1.5f);
  project_bars(g, h, 0);
}

// The upper part of the page, torn along a zigzag, with the family's
// contents cut to what fits above the tear.
void gone(GridPainter& g, LogoFamily family) {
  static const std::array<ImVec2, 9> tear = {{{3, 38}, {7, 41}, {13, 37}, {18, 42}, {24, 37},
                                           {30, 43}, {36, 37}, {41, 42}, {47, 35}}};
  g.rect(3, 3, 47, 33, kWhite, 3);
  for (size_t k = 0; k + 1 < tear.size(); ++k) {
    const ImVec2 a = tear[k], b = tear[k + 1];
    g.polygon({{a.x, 28}, {b.x, 28}, b, a}, kWhite, kWhite, 0.5f);
  }
  g.lines({{3, 6}, {6, 3}, {44, 3}, {47, 6}, {47, 35}, {41, 42}, {36, 37}, {30, 43}, {24, 37}, {18, 42}, {13, 37},
           {7, 41}, {3, 38}, {3, 6}},
          art_colour::gone_outline, 1.5f);
  switch (family) {
    case LogoFamily::Office: office_heading(g, art_colour::gone_amber); break;
    case LogoFamily::Visio: visio_top(g, art_colour::gone_amber, 36); break;
    case LogoFamily::Project: project_bars(g, art_colour::gone_amber, 2); break;
    case LogoFamily::Everything: break;
  }
}

}  // namespace

void draw_product_logo(ImDrawList& painter, const Rect& rect, LogoFamily family, LogoForm form) {
  GridPainter g(painter, rect.min(), rect.height() / 64);
  if (!g.usable()) return;
  if (family == LogoFamily::Everything) {
    everything(g, form == LogoForm::Grey);
    return;
  }
  if (form == LogoForm::Gone) {
    gone(g, family);
    return;
  }
  ImU32 h = art_colour::grey;
  if (form == LogoForm::Coloured) {
    h = family == LogoFamily::Office ? art_colour::office : family == LogoFamily::Visio ? art_colour::visio : art_colour::project;
  }
  g.card(3, 3, 47, 61, h, 4);
  switch (family) {
    case LogoFamily::Office: office(g, h); break;
    case LogoFamily::Visio: visio(g, h); break;
    case LogoFamily::Project: project(g, h); break;
    case LogoFamily::Everything: break;
  }
}

}  // namespace zv::gui
