// The window's pictures, drawn every frame from lines, rounded rectangles
// and circles on a fixed grid scaled to the size asked for: seven small line
// icons, the product logos of Office, Visio, Project and Everything in a
// coloured, a grey and a gone form, and eleven small illustrations. None of
// them keeps state; a size, height or width that is 0, negative or not a
// number draws nothing.
#pragma once

#include <imgui.h>

#include <cstdint>

#include "gui/toolkit.h"

namespace zv::gui {

enum class IconKind : uint8_t { Check = 0, Close = 1, ChevronDown = 2, ChevronUp = 3, Minus = 4, Info = 5, Warning = 6 };
inline constexpr int kIconKinds = 7;

// Everything has a logo of its own (callers map the target 255 to it).
enum class LogoFamily : uint8_t { Office = 0, Visio = 1, Project = 2, Everything = 3 };
enum class LogoForm : uint8_t { Coloured = 0, Grey = 1, Gone = 2 };

enum class IllustrationKind : uint8_t {
  Badge = 0,
  Stamp = 1,
  Envelope = 2,
  AppWindow = 3,
  KeyTag = 4,
  Certificate = 5,
  Buildings = 6,
  Documents = 7,
  Parcel = 8,
  Blocks = 9,
  Briefcase = 10,
};
inline constexpr int kIllustrationKinds = 11;

// An icon on a 24-unit grid: the size × size square centred on (cx, cy),
// every stroke in `colour`.
void draw_icon(ImDrawList& painter, float cx, float cy, float size, IconKind kind, ImU32 colour);

// A logo on a 64-unit grid scaled by the rectangle's height, from its
// top-left corner (its right edge is not used). Its colours are the same in
// both themes.
void draw_product_logo(ImDrawList& painter, const Rect& rect, LogoFamily family, LogoForm form);

// An illustration on a 40-unit grid scaled by the rectangle's width, from
// its top-left corner (its bottom edge is not used). Fixed colours.
void draw_illustration(ImDrawList& painter, const Rect& rect, IllustrationKind kind);

}  // namespace zv::gui
