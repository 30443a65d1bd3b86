#include "gui/widgets/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/widgets/text.h"

namespace zv::gui {

namespace {

constexpr ImU32 kRedButton = rgb(0xD7263D);
constexpr ImU32 kDarkButton = rgb(0x343A40);
constexpr ImU32 kButtonLabel = rgb(0xFFFFFF);

// One colour channel changed by f, rounded by adding one half and cut.
ImU32 channel(ImU32 colour, int shift, float (*f)(float, float), float k) {
  const float c = static_cast<float>((colour >> shift) & 0xFF);
  return static_cast<ImU32>(std::clamp(f(c, k) + 0.5f, 0.0f, 255.0f)) << shift;
}

ImU32 each_channel(ImU32 colour, float (*f)(float, float), float k) {
  return channel(colour, IM_COL32_R_SHIFT, f, k) | channel(colour, IM_COL32_G_SHIFT, f, k) |
         channel(colour, IM_COL32_B_SHIFT, f, k) | (colour & IM_COL32_A_MASK);
}

}  // namespace

Response click_area(Ui& ui, const Rect& rect, AreaId id, std::string_view label) {
  const Response response = ui.interact(rect, id, Sense::Click);
  if (response.hovered) ui.set_cursor(Cursor::PointingHand);
  ui.describe(response, AccessRole::Button, label);
  return response;
}

Response click_area(Ui& ui, const Rect& rect, std::string_view id, std::string_view label) {
  return click_area(ui, rect, ui.id_of(id), label);
}

void draw_focus_ring(ImDrawList& painter, const Rect& rect, float radius) {
  shapes::stroke_rect_outside(painter, rect.min(), rect.max(), palette::focus_ring(), radius, 2);
}

ImU32 button_fill(ImU32 base, float hover, bool held) {
  if (held) return each_channel(base, [](float c, float) { return c * 0.8f; }, 0);
  const float k = std::clamp(hover * 0.14f, 0.0f, 1.0f);
  return each_channel(base, [](float c, float kk) { return c * (1 - kk) + 255 * kk; }, k);
}

ButtonResult primary_button(Ui& ui, float right, float cy, std::string_view id, std::string_view label, bool dark) {
  const Font font = ui.font(FontFamily::Semi, 14);
  const float label_width = text_width(font, label);
  const float width = label_width + 36;
  const Rect rect{right - width, cy - 19, right, cy + 19};
  const Response response = click_area(ui, rect, id, label);
  const float hover = ui.animate_bool(response.id, response.hovered);
  ImDrawList& dl = ui.painter();
  shapes::fill_rect(dl, rect.min(), rect.max(), button_fill(dark ? kDarkButton : kRedButton, hover, response.pressed),
                    6);
  if (response.has_focus) draw_focus_ring(dl, rect.expanded(3), 9);
  const ImVec2 centre = rect.center();
  const ImVec2 at{centre.x - label_width / 2, centre.y - font.size / 2};
  if (font.face && !label.empty()) {
    dl.AddText(font.face, font.size, at, kButtonLabel, label.data(), label.data() + label.size());
  }
  return {response.clicked, rect.left};
}

void draw_spinner(ImDrawList& painter, float cx, float cy, float radius, double time, ImU32 colour) {
  if (!(radius > 0)) return;
  const auto a0 = static_cast<float>(time * 4.5);
  std::array<ImVec2, 21> points;
  for (size_t k = 0; k < points.size(); ++k) {
    const float a = a0 + 0.21f * static_cast<float>(k);
    points[k] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  shapes::polyline(painter, points, colour, 2);
}

float draw_notice_card(Ui& ui, float x, float y, float width, IconKind icon, std::string_view text, ImU32 accent,
                       ImU32 fill) {
  const TextLayout layout = label_text(ui, text, 13, accent, width - 56);
  const float height = layout.size.y + 20;
  ImDrawList& dl = ui.painter();
  shapes::fill_rect(dl, {x, y}, {x + width, y + height}, fill, 6);
  draw_icon(dl, x + 22, y + 19, 20, icon, accent);
  layout.paint(dl, {x + 42, y + 10});
  return y + height + 8;
}

float draw_section(Ui& ui, const Rect& rect, std::string_view title, std::string_view text) {
  const float width = rect.right - rect.left;
  paint_text(ui, rect.left, rect.top + 13, title, 21, true, palette::primary_text(), width);
  const TextLayout paragraph = label_text(ui, text, 13, palette::secondary_text(), width);
  paragraph.paint(ui.painter(), {rect.left, rect.top + 30});
  return rect.top + 30 + paragraph.size.y + 10;
}

}  // namespace zv::gui
