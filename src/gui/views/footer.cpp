// The footer along the window's bottom, in every view: the version, the
// ownership line, and from the right the buttons "about", "theme" (a desk
// lamp that lights up in the light theme) and "lang" (two letter tiles that
// slide past each other when the language changes).
#include <algorithm>
#include <cmath>
#include <string>

#include "gui/about/content.h"
#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/views/about_view.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui/workers.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr float kGrid = 40.0f / 42.0f;  // the icons' 42-unit grid in the 40-point box

struct Icon {
  ImDrawList& dl;
  ImVec2 origin;
  ImVec2 at(float x, float y) const { return {origin.x + kGrid * x, origin.y + kGrid * y}; }
};

void draw_lamp(const Icon& icon, float u) {
  const ImU32 ink = palette::primary_text();
  if (u > 0.02f) {
    const ImVec2 cone[] = {icon.at(19, 17), icon.at(35, 17), icon.at(40, 37), icon.at(14, 37)};
    shapes::fill_convex(icon.dl, cone, shapes::faded(rgb(0xFFD95C), u));
  }
  shapes::line(icon.dl, icon.at(4, 38), icon.at(17, 38), ink, 2 * kGrid);
  const ImVec2 arm[] = {icon.at(10, 38), icon.at(8, 23), icon.at(20, 11)};
  shapes::polyline(icon.dl, arm, ink, 2 * kGrid);
  shapes::fill_circle(icon.dl, icon.at(8, 23), 2.2f * kGrid, ink);
  const bool lit = u > 0.5f;
  shapes::fill_circle(icon.dl, icon.at(27, 18.5f), 2.6f * kGrid, lit ? rgb(0xFFF6CF) : rgb(0xAAB3BB));
  const ImVec2 shade[] = {icon.at(22, 8), icon.at(31, 8), icon.at(36, 17.5f), icon.at(18, 17.5f)};
  shapes::fill_convex(icon.dl, shade, lit ? rgb(0xD7263D) : palette::muted_outline());
}

void draw_letters(const Icon& icon, const Font& bold, float v) {
  const ImVec2 yi{18 - 16 * v, 3 + 6 * v};  // "Ї"
  const ImVec2 a{2 + 16 * v, 9 - 6 * v};    // Latin "A"
  // The current language's letter is drawn last, in front.
  if (v < 0.5f) {
    draw_letter_tile(icon.dl, bold, icon.origin, kGrid, "Ї", yi.x, yi.y, false);
    draw_letter_tile(icon.dl, bold, icon.origin, kGrid, "A", a.x, a.y, true);
  } else {
    draw_letter_tile(icon.dl, bold, icon.origin, kGrid, "A", a.x, a.y, false);
    draw_letter_tile(icon.dl, bold, icon.origin, kGrid, "Ї", yi.x, yi.y, true);
  }
}

enum class FooterButton { About, Theme, Language };

struct Placed {
  Response response;
  float t = 0;
  Rect icon;
};

// One button, its right edge at `right`: its label's width + 48 wide and the
// band's height; returns its response and its icon box.
Placed footer_button(Ui& ui, float right, const Rect& band, std::string_view id, std::string_view label,
                     std::string_view access, bool raised) {
  const Font font = ui.font(FontFamily::Regular, 12.5f);
  const float label_width = text_width(font, label);
  const Rect r{right - label_width - 48, band.top, right, band.bottom};
  Placed placed;
  placed.response = click_area(ui, r, id, access);
  ImDrawList& dl = ui.painter();
  if (placed.response.has_focus) draw_focus_ring(dl, r.expanded(3), 9);
  placed.t = ui.animate_bool(ui.id_of(std::string(id) + "-hover"), placed.response.hovered || raised);
  const float yf = (band.top + band.bottom) / 2;
  const float top = yf - 20 - 2 * placed.t;
  placed.icon = {r.left, top, r.left + 40, top + 40};
  paint_text(dl, font, right - label_width, yf, label,
             shapes::mix(palette::secondary_text(), palette::primary_text(), placed.t), 1e9f);
  return placed;
}

}  // namespace

void draw_letter_tile(ImDrawList& painter, const Font& bold, ImVec2 origin, float k, std::string_view letter, float x,
                      float y, bool current) {
  const ImVec2 min{origin.x + k * x, origin.y + k * y};
  const ImVec2 max{origin.x + k * (x + 22), origin.y + k * (y + 26)};
  const float radius = std::clamp(std::round(3 * k), 0.0f, 255.0f);
  ImU32 fill, outline, ink;
  if (current) {
    fill = rgb(0xFFFFFF), outline = rgb(0xD7263D), ink = rgb(0x14171A);
  } else if (current_theme() == Theme::Dark) {
    fill = rgb(0x5B646D), outline = rgb(0x7D8790), ink = rgb(0xCFD5DA);
  } else {
    fill = rgb(0xC3CCD4), outline = rgb(0x95A1AB), ink = rgb(0x4A545D);
  }
  shapes::fill_rect(painter, min, max, fill, radius);
  shapes::stroke_rect(painter, min, max, outline, radius, 1.5f * k);
  if (!bold.face) return;
  const Font font{bold.face, 15 * k};
  const float w = text_width(font, letter);
  const ImVec2 centre{origin.x + k * (x + 11), origin.y + k * (y + 13)};
  painter.AddText(font.face, font.size, {centre.x - w / 2, centre.y - font.size / 2}, ink, letter.data(),
                  letter.data() + letter.size());
}

void draw_footer(AppState& app, Ui& ui) {
  const Rect w = ui.window_rect();
  const Rect band = footer_band(w);
  const float yf = w.bottom - 37;
  ImDrawList& dl = ui.painter();

  const Font font = ui.font(FontFamily::Regular, 12.5f);
  const std::string version = std::string(tr("Версія", "Version")) + " 2.0.0";
  const Rect painted = paint_text(dl, font, w.left + 20, yf, version, palette::secondary_text(), 1e9f);
  paint_text(dl, font, painted.right + 18, yf, about::kOwnership, palette::secondary_text(), 1e9f);

  const bool about_view = app.view == AppView::About || app.view == AppView::AboutFullText;
  const bool dark = current_theme() == Theme::Dark;
  const bool ukrainian = current_language() == Language::Ukrainian;

  const std::string_view about_label = tr("Про програму", "About");
  const Placed about = footer_button(ui, w.right - 20, band, "about", about_label, about_label, about_view);
  draw_illustration(dl, about.icon.shrunk(2), IllustrationKind::Badge);

  const Placed theme = footer_button(ui, about.response.rect.left - 22, band, "theme",
                                     dark ? tr("Темна", "Dark") : tr("Світла", "Light"),
                                     tr("Перемкнути тему", "Switch theme"), false);
  draw_lamp({dl, theme.icon.min()}, ui.animate_bool_with_time(ui.id_of("lamp"), !dark, 0.2f));

  const Placed lang = footer_button(ui, theme.response.rect.left - 22, band, "lang",
                                    ukrainian ? "Українська" : "English",
                                    ukrainian ? "Мова: перемкнути на English" : "Language: switch to Ukrainian", false);
  draw_letters({dl, lang.icon.min()}, ui.font(FontFamily::Bold, 15 * kGrid),
               ui.animate_bool_with_time(ui.id_of("letters"), ukrainian, 0.25f));

  if (about.response.clicked) {
    app.view = about_view ? AppView::Main : AppView::About;
    app.about_tab = AboutTab::Maker;
  }
  if (theme.response.clicked) {
    app.theme_picked = true;
    apply_theme(ui, !dark);
  }
  if (lang.response.clicked) {
    set_language(ukrainian ? Language::English : Language::Ukrainian);
    // The previews hold texts of the language they were made in; during or
    // after a run, and before the first survey, only the texts change.
    if (!app.run && app.survey) restart_check(app, ui.repaint_handle());
  }
}

}  // namespace zv::gui
