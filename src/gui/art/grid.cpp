#include "gui/art/grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/art/shapes.h"

namespace zv::gui {

namespace {

std::vector<ImVec2> scaled(const GridPainter& g, std::initializer_list<ImVec2> points) {
  std::vector<ImVec2> out;
  out.reserve(points.size());
  for (ImVec2 q : points) out.push_back(g.p(q.x, q.y));
  return out;
}

}  // namespace

bool GridPainter::usable() const { return unit_ > 0 && std::isfinite(unit_) && shapes::finite(origin_); }

float GridPainter::r(float k) const { return std::clamp(std::round(k * unit_), 0.0f, 255.0f); }

void GridPainter::lines(std::initializer_list<ImVec2> points, ImU32 colour, float width, bool closed) {
  shapes::polyline(dl_, scaled(*this, points), colour, width * unit_, closed);
}

void GridPainter::polygon(std::initializer_list<ImVec2> points, ImU32 fill, ImU32 outline, float width) {
  const std::vector<ImVec2> at = scaled(*this, points);
  shapes::fill_convex(dl_, at, fill);
  if (outline & IM_COL32_A_MASK) shapes::polyline(dl_, at, outline, width * unit_, true);
}

void GridPainter::rect(float a0, float b0, float a1, float b1, ImU32 fill, float corner) {
  shapes::fill_rect(dl_, p(a0, b0), p(a1, b1), fill, r(corner));
}

void GridPainter::rect_outline(float a0, float b0, float a1, float b1, ImU32 colour, float corner, float width) {
  shapes::stroke_rect(dl_, p(a0, b0), p(a1, b1), colour, r(corner), width * unit_);
}

void GridPainter::card(float a0, float b0, float a1, float b1, ImU32 outline, float corner) {
  rect(a0, b0, a1, b1, kWhite, corner);
  rect_outline(a0, b0, a1, b1, outline, corner, 1.5f);
}

void GridPainter::circle(float a, float b, float radius, ImU32 fill) {
  shapes::fill_circle(dl_, p(a, b), radius * unit_, fill);
}

void GridPainter::ring(float a, float b, float radius, ImU32 colour, float width) {
  shapes::stroke_circle(dl_, p(a, b), radius * unit_, colour, width * unit_);
}

}  // namespace zv::gui
