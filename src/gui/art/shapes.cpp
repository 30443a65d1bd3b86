#include "gui/art/shapes.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zv::gui::shapes {

namespace {

bool positive(float v) { return v > 0 && std::isfinite(v); }

bool proper(ImVec2 min, ImVec2 max) { return finite(min) && finite(max) && max.x > min.x && max.y > min.y; }

}  // namespace

bool finite(ImVec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool finite(std::span<const ImVec2> points) {
  return std::all_of(points.begin(), points.end(), [](ImVec2 p) { return finite(p); });
}

void polyline(ImDrawList& dl, std::span<const ImVec2> points, ImU32 colour, float width, bool closed) {
  if (!positive(width) || points.size() < 2 || !finite(points)) return;
  dl.AddPolyline(points.data(), static_cast<int>(points.size()), colour, closed ? ImDrawFlags_Closed : 0, width);
}

void line(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 colour, float width) {
  const ImVec2 points[] = {a, b};
  polyline(dl, points, colour, width);
}

void fill_convex(ImDrawList& dl, std::span<const ImVec2> points, ImU32 colour) {
  if (points.size() < 3 || !finite(points)) return;
  // Dear ImGui's anti-aliased fill puts its soft fringe outside only when
  // the points run clockwise on the screen (y down): a positive area.
  double area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const ImVec2 p = points[i];
    const ImVec2 q = points[(i + 1) % points.size()];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  if (!(std::fabs(area) > 0)) return;
  if (area > 0) {
    dl.AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), colour);
    return;
  }
  std::vector<ImVec2> reversed(points.rbegin(), points.rend());
  dl.AddConvexPolyFilled(reversed.data(), static_cast<int>(reversed.size()), colour);
}

void fill_rect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, ImDrawFlags corners) {
  if (!proper(min, max)) return;
  dl.AddRectFilled(min, max, colour, std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f, corners);
}

void stroke_rect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width) {
  if (!positive(width) || !proper(min, max)) return;
  dl.PathRect(min, max, std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f);
  dl.PathStroke(colour, ImDrawFlags_Closed, width);
}

void stroke_rect_inside(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width) {
  const float h = width / 2;
  stroke_rect(dl, {min.x + h, min.y + h}, {max.x - h, max.y - h}, colour, std::max(radius - h, 0.0f), width);
}

void stroke_rect_outside(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width) {
  if (!proper(min, max)) return;
  const float h = width / 2;
  stroke_rect(dl, {min.x - h, min.y - h}, {max.x + h, max.y + h}, colour, std::max(radius, 0.0f) + h, width);
}

void fill_circle(ImDrawList& dl, ImVec2 centre, float radius, ImU32 colour) {
  if (!positive(radius) || !finite(centre)) return;
  dl.AddCircleFilled(centre, radius, colour);
}

void stroke_circle(ImDrawList& dl, ImVec2 centre, float radius, ImU32 colour, float width) {
  if (!positive(radius) || !positive(width) || !finite(centre)) return;
  // Dear ImGui's own circle outline lies half a point inside the radius;
  // this one is centred on it.
  dl._PathArcToFastEx(centre, radius, 0, IM_DRAWLIST_ARCFAST_SAMPLE_MAX, 0);
  dl._Path.Size--;
  dl.PathStroke(colour, ImDrawFlags_Closed, width);
}

void dashed_path(ImDrawList& dl, std::span<const ImVec2> points, float dash, float gap, ImU32 colour, float width) {
  if (!positive(dash) || !(gap >= 0) || !positive(width) || points.size() < 2 || !finite(points)) return;
  std::vector<ImVec2> piece;
  bool drawing = true;  // the path starts with a dash
  float left = dash;    // what remains of the current dash or gap
  piece.push_back(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    ImVec2 a = points[i - 1];
    const ImVec2 b = points[i];
    float length = std::hypot(b.x - a.x, b.y - a.y);
    while (length > 0) {
      const float take = std::min(left, length);
      const float f = take / length;
      const ImVec2 at{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
      if (drawing) piece.push_back(at);
      length -= take;
      left -= take;
      a = at;
      if (left <= 0) {
        if (drawing) {
          polyline(dl, piece, colour, width);
          piece.clear();
        } else {
          piece.push_back(at);
        }
        drawing = !drawing;
        left = drawing ? dash : gap;
        if (drawing && left <= 0) left = dash;
      }
    }
  }
  if (drawing && piece.size() >= 2) polyline(dl, piece, colour, width);
}

ImU32 mix(ImU32 a, ImU32 b, float t) {
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  ImU32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF);
    const float cb = static_cast<float>((b >> shift) & 0xFF);
    const auto c = static_cast<ImU32>(std::lround(ca * (1 - t) + cb * t));
    out |= std::min<ImU32>(c, 255) << shift;
  }
  return out;
}

ImU32 faded(ImU32 colour, float t) {
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  const auto alpha = static_cast<ImU32>(std::lround(static_cast<float>(colour >> IM_COL32_A_SHIFT) * t));
  return (colour & ~IM_COL32_A_MASK) | (std::min<ImU32>(alpha, 255) << IM_COL32_A_SHIFT);
}

}  // namespace zv::gui::shapes
