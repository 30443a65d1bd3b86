// The small interactive and drawing pieces every view shares: click areas
// (with their pointing hand and their accessibility name), the program's
// filled button, the spinner of work in progress, notice cards and
// sections. They keep no state; hover fades and the keyboard focus live in
// the toolkit under each area's identity, which must be unique in its
// region and stable from frame to frame.
#pragma once

#include <imgui.h>

#include <string_view>

#include "gui/art/art.h"
#include "gui/toolkit.h"

namespace zv::gui {

// An invisible area that senses clicks and takes the keyboard focus (Tab,
// Shift+Tab; Enter and Space click it), shows the pointing hand while
// hovered and is published to the accessibility layer as a button named by
// `label`. The identity is `id` within the current region.
Response click_area(Ui& ui, const Rect& rect, std::string_view id, std::string_view label);
Response click_area(Ui& ui, const Rect& rect, AreaId id, std::string_view label);

// The keyboard focus ring: a 2-point stroke lying outside `rect`, whose
// inner border has the corner radius `radius`.
void draw_focus_ring(ImDrawList& painter, const Rect& rect, float radius);

struct ButtonResult {
  bool clicked = false;
  float left = 0;  // the button's left edge: the next button's right edge lies left of it
};

// The program's filled button, 38 high, its label in "semi" 14 with 18 on
// either side, growing to the left of `right` and centred on `cy`: red, or
// dark when `dark` is set; 20 % darker while held down, fading up to 14 %
// towards white while hovered; a focus ring 3 outside it.
ButtonResult primary_button(Ui& ui, float right, float cy, std::string_view id, std::string_view label, bool dark);
// The button's fill for a hover fraction and a held button.
ImU32 button_fill(ImU32 base, float hover, bool held);

// The rotating arc of work in progress: 21 points over 4.2 radians starting
// at time × 4.5 radians, stroke 2. It moves only while frames are drawn.
void draw_spinner(ImDrawList& painter, float cx, float cy, float radius, double time, ImU32 colour);

// An icon and a paragraph (13 pt, rows 19 apart) in a rounded card of the
// fill colour, `width` wide from (x, y). Returns where the next element
// starts (8 below the card).
float draw_notice_card(Ui& ui, float x, float y, float width, IconKind icon, std::string_view text, ImU32 accent,
                       ImU32 fill);

// A title (semi 21, one row cut with "…") and a paragraph (13 pt) under it,
// in the theme's text colours, between `rect`'s left and right edges from
// its top. Returns where the next element starts.
float draw_section(Ui& ui, const Rect& rect, std::string_view title, std::string_view text);

}  // namespace zv::gui
