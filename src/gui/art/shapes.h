// The few shapes the window's own painters are made of, on Dear ImGui's
// draw list: open and closed polylines, convex polygons, rounded rectangles
// and circles, each with its stroke centred on the path, and dashed paths.
//
// Each shape draws nothing when its geometry is empty, negative or not a
// number (a stroke of width 0 or below, a radius of 0 or below, a
// rectangle whose right or bottom edge is not past its left or top), so a
// window squeezed to nothing never gets mirrored or broken shapes.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>

namespace zv::gui::shapes {

// True when every coordinate is a finite number.
bool finite(ImVec2 p);
bool finite(std::span<const ImVec2> points);

// An open (or closed) polyline with its stroke centred on the line.
void polyline(ImDrawList& dl, std::span<const ImVec2> points, ImU32 colour, float width, bool closed = false);
void line(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 colour, float width);
// A filled convex polygon, in either winding.
void fill_convex(ImDrawList& dl, std::span<const ImVec2> points, ImU32 colour);

// A rectangle filled, with its corners rounded by `radius`: all four, or
// those that `corners` names (ImDrawFlags_RoundCornersTop, ...).
void fill_rect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius = 0, ImDrawFlags corners = 0);
// A rectangle's outline with the stroke centred on its edges.
void stroke_rect(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width);
// The outline lying wholly inside or wholly outside the edges (its outer or
// inner border follows the rectangle and its corner radius).
void stroke_rect_inside(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width);
void stroke_rect_outside(ImDrawList& dl, ImVec2 min, ImVec2 max, ImU32 colour, float radius, float width);

void fill_circle(ImDrawList& dl, ImVec2 centre, float radius, ImU32 colour);
// A circle's outline with the stroke centred on the circle.
void stroke_circle(ImDrawList& dl, ImVec2 centre, float radius, ImU32 colour, float width);

// A path drawn as dashes of `dash` with gaps of `gap` along it, the first
// dash starting at the first point; a dash that runs over a corner follows it.
void dashed_path(ImDrawList& dl, std::span<const ImVec2> points, float dash, float gap, ImU32 colour, float width);

// Colours.
// Each channel of a towards b by t (0..1), rounded.
ImU32 mix(ImU32 a, ImU32 b, float t);
// The colour with its alpha scaled by t (0..1), rounded.
ImU32 faded(ImU32 colour, float t);

}  // namespace zv::gui::shapes
