// The grid the icons, logos and illustrations are defined on: points,
// widths and radii in grid units, scaled to points from an origin.
#pragma once

#include <imgui.h>

#include <initializer_list>

namespace zv::gui {

class GridPainter {
 public:
  GridPainter(ImDrawList& dl, ImVec2 origin, float unit) : dl_(dl), origin_(origin), unit_(unit) {}

  // A grid that can be drawn on: a positive, finite unit and a finite origin.
  bool usable() const;

  ImVec2 p(float a, float b) const { return {origin_.x + a * unit_, origin_.y + b * unit_}; }
  // A corner radius of k units: whole points, 0 to 255.
  float r(float k) const;

  // An open polyline (closed when asked) through grid points, `width` units wide.
  void lines(std::initializer_list<ImVec2> points, ImU32 colour, float width, bool closed = false);
  // A filled convex polygon, outlined `width` units wide when `outline` has alpha.
  void polygon(std::initializer_list<ImVec2> points, ImU32 fill, ImU32 outline = 0, float width = 0);
  // A rectangle from (a0, b0) to (a1, b1) with corner r(corner).
  void rect(float a0, float b0, float a1, float b1, ImU32 fill, float corner = 0);
  void rect_outline(float a0, float b0, float a1, float b1, ImU32 colour, float corner, float width);
  // A white card: the rectangle filled white with a 1.5-unit outline.
  void card(float a0, float b0, float a1, float b1, ImU32 outline, float corner);
  void circle(float a, float b, float radius, ImU32 fill);
  void ring(float a, float b, float radius, ImU32 colour, float width);

 private:
  ImDrawList& dl_;
  ImVec2 origin_;
  float unit_;
};

inline constexpr ImU32 kWhite = IM_COL32(0xFF, 0xFF, 0xFF, 0xFF);

}  // namespace zv::gui
