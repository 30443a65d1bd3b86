// The grid the icons, logos and illustrations are defined on: points,
// widths and radii in grid units, scaled to points from an origin.
#pragma once

#include <imgui.h>

#include <initializer_list>

#include "gui/theme.h"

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

// The fixed colours of the logos and illustrations, the same in both themes.
namespace art_colour {
inline constexpr ImU32 office = rgb(0xC8452D);        // Office; Everything's front page
inline constexpr ImU32 visio = rgb(0x2F5FB3);         // Visio; Everything's middle page
inline constexpr ImU32 project = rgb(0x2B7A3F);       // Project; Everything's back page
inline constexpr ImU32 grey = rgb(0x8A949D);          // every family colour in the grey form
inline constexpr ImU32 red = rgb(0xD7263D);           // Everything's cross; the illustrations' red parts
inline constexpr ImU32 gone_amber = rgb(0xD9A23A);    // the contents of a gone logo
inline constexpr ImU32 gone_outline = rgb(0xA36A00);  // the torn outline of a gone logo
inline constexpr ImU32 ink = rgb(0x14171A);           // outlines and dark parts of the illustrations
inline constexpr ImU32 line_grey = rgb(0xAAB3BB);     // text lines and grey parts
inline constexpr ImU32 grid_grey = rgb(0xD5DBE0);     // the Gantt chart's grid
inline constexpr ImU32 dark_red = rgb(0x8C1426);      // the certificate's ribbon
}  // namespace art_colour

inline constexpr ImU32 kWhite = rgb(0xFFFFFF);

}  // namespace zv::gui
