// The window's own title bar (it has no system frame): a drag zone that
// moves the window, the logo, the program's name, the origin mark with its
// flag, and the minimise and close buttons.
#include <cfloat>

#include "gui/art/art.h"
#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr ImU32 kCloseHover = rgb(0xD7263D);
constexpr ImU32 kWhiteIcon = rgb(0xFFFFFF);

enum class WindowButton { Minimise, Close };

void window_button(Ui& ui, WindowButton which, const Rect& rect) {
  const bool close = which == WindowButton::Close;
  const std::string_view label = close ? tr("Закрити", "Close") : tr("Згорнути", "Minimise");
  const Response response = click_area(ui, rect, label, label);
  ImDrawList& dl = ui.painter();
  if (response.hovered) shapes::fill_rect(dl, rect.min(), rect.max(), close ? kCloseHover : palette::hover_fill());
  // At the window's edge a ring outside the button would be cut off.
  if (response.has_focus) shapes::stroke_rect_inside(dl, rect.min(), rect.max(), palette::focus_ring(), 0, 2);
  const ImVec2 c = rect.center();
  draw_icon(dl, c.x, c.y, 17, close ? IconKind::Close : IconKind::Minus,
            close && response.hovered ? kWhiteIcon : palette::secondary_text());
  if (!response.clicked) return;
  if (close) {
    ui.close();  // during a run the frame's close guard refuses it
  } else {
    ui.minimise();
  }
}

}  // namespace

void draw_title_bar(AppState& app, Ui& ui) {
  const Rect w = ui.window_rect();
  const Response drag = ui.interact(title_drag_zone(w), ui.id_of("title-drag"), Sense::Drag);
  if (drag.drag_started) ui.start_drag();

  ui.paint_texture(app.logo_texture, {w.left + 20, w.top + 20, w.left + 64, w.top + 64});
  ImDrawList& dl = ui.painter();
  paint_text(dl, ui.font(FontFamily::Bold, 23), w.left + 78, w.top + 42, "Zarvelin", palette::primary_text(), FLT_MAX);

  window_button(ui, WindowButton::Minimise, {w.right - 92, w.top, w.right - 46, w.top + 34});
  window_button(ui, WindowButton::Close, {w.right - 46, w.top, w.right, w.top + 34});

  const std::string_view origin = tr("Зроблено в Україні", "Made in Ukraine");
  const Font font = ui.font(FontFamily::Semi, 13.5f);
  const float left = w.right - 20 - text_width(font, origin);
  paint_text(dl, font, left, w.top + 52, origin, palette::primary_text(), FLT_MAX);
  const float flag_left = left - 40, flag_top = w.top + 42;
  shapes::fill_rect(dl, {flag_left, flag_top}, {flag_left + 30, flag_top + 10}, rgb(0x0057B7));
  shapes::fill_rect(dl, {flag_left, flag_top + 10}, {flag_left + 30, flag_top + 20}, rgb(0xFFD700));
}

}  // namespace zv::gui
