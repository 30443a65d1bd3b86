// One sheet of the window's pictures and widgets: the seven icons at the
// sizes the views use, the four logos in their three forms, the eleven
// illustrations, and the shared widgets (buttons at rest, hovered, held and
// focused, notice cards, a section, the spinner, rows cut with "…").
#include <algorithm>
#include <string>

#include "gui/art/art.h"
#include "gui/theme.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "text/language.h"
#include "views_scene.h"

namespace zv::screenshots {
namespace {

void paint_sheet(gui::AppState&, gui::Ui& ui) {
  ImDrawList& dl = ui.painter();
  const ImU32 secondary = gui::palette::secondary_text();
  const ImU32 primary = gui::palette::primary_text();

  // Icons: one row per size, on the card colour.
  dl.AddRectFilled({20, 20}, {470, 250}, gui::palette::card_fill(), 8);
  const float sizes[] = {15, 17, 20, 24, 48};
  float y = 40;
  for (float size : sizes) {
    gui::paint_text(ui, 30, y, std::to_string(static_cast<int>(size)), 12, false, secondary, 40);
    for (int k = 0; k < gui::kIconKinds; ++k) {
      gui::draw_icon(dl, 90 + 54.0f * static_cast<float>(k), y, size, gui::IconKind(k), primary);
    }
    y += size < 30 ? 34 : 64;
  }

  // Logos: the four families in their three forms at 84 and 48 points high.
  dl.AddRectFilled({490, 20}, {980, 400}, gui::palette::base_fill(), 8);
  for (int form = 0; form < 3; ++form) {
    for (int f = 0; f < 4; ++f) {
      const float x = 505 + 118.0f * static_cast<float>(f);
      const float top = 30 + 122.0f * static_cast<float>(form);
      gui::draw_product_logo(dl, {x, top, x + 84 * 50 / 64.0f, top + 84}, gui::LogoFamily(f), gui::LogoForm(form));
      gui::draw_product_logo(dl, {x + 70, top + 36, x + 70 + 48 * 50 / 64.0f, top + 84}, gui::LogoFamily(f),
                             gui::LogoForm(form));
    }
    static const char* kForms[] = {"coloured", "grey", "gone"};
    gui::paint_text(ui, 505, 30 + 122.0f * static_cast<float>(form) + 98, kForms[form], 12, false, secondary, 200);
  }

  // Illustrations at 56 and at 40 points wide, on white.
  dl.AddRectFilled({20, 262}, {470, 452}, IM_COL32_WHITE, 8);
  for (int k = 0; k < gui::kIllustrationKinds; ++k) {
    const float x = 30 + 62.0f * static_cast<float>(k % 7);
    const float top = 270 + 70.0f * static_cast<float>(k / 7);
    gui::draw_illustration(dl, {x, top, x + 56, top + 56}, gui::IllustrationKind(k));
    const float small = 30 + 40.0f * static_cast<float>(k);
    gui::draw_illustration(dl, {small, 408, small + 36, 444}, gui::IllustrationKind(k));
  }

  // Widgets: buttons laid out from right to left, cards and a section.
  float right = 980;
  right = gui::primary_button(ui, right, 440, "red", tr("Так, видалити", "Yes, remove"), false).left - 12;
  right = gui::primary_button(ui, right, 440, "dark", tr("Скасувати", "Cancel"), true).left - 12;
  right = gui::primary_button(ui, right, 440, "hover", tr("Наведено", "Hovered"), false).left - 12;
  gui::primary_button(ui, right, 440, "focus", tr("Фокус", "Focus"), true);

  float cy = 480;
  cy = gui::draw_notice_card(ui, 490, cy, 490, gui::IconKind::Warning,
                             tr("Відкриті програми буде закрито без збереження: Word, Excel. Збережіть свою роботу.",
                                "Open programs are closed without saving: Word, Excel. Save your work first."),
                             gui::themed(0x6B4500, 0xF5D48A), gui::themed(0xFBEFD5, 0x3A3020));
  gui::draw_notice_card(ui, 490, cy, 490, gui::IconKind::Info, "", gui::themed(0x1D4FA0, 0x9FC2F5),
                        gui::themed(0xE3ECF8, 0x243246));
  gui::draw_section(ui, {20, 466, 470, 700}, tr("Про програму", "About"),
                    tr("Зроблено в Україні. Видаляє Office, Visio і Project та те, що вони лишають по собі, "
                       "коли штатне видалення не впоралося.",
                       "Made in Ukraine. Removes Office, Visio and Project and what they leave behind when the "
                       "standard uninstall failed."));
  gui::draw_spinner(dl, 500, 660, 8, ui.time(), secondary);
  gui::draw_spinner(dl, 530, 660, 7, ui.time() + 0.3, secondary);
  // One row cut with "…" at widths 400, 200, 60 and 5 (laid out at 10); the
  // red marks show each width.
  const std::string path = "C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE %1 {}";
  float ry = 580;
  for (float width : {400.0f, 200.0f, 60.0f, 5.0f}) {
    gui::paint_text(ui, 30, ry, path, 12, false, primary, width);
    const float edge = 30 + std::max(width, 10.0f);
    dl.AddLine({edge, ry - 8}, {edge, ry + 8}, gui::palette::accent_red());
    ry += 22;
  }
}

void art(SceneContext& s) {
  ViewsApp* app = create_views_app(s);
  if (!app) return;
  app->paint = paint_sheet;
  gui::HeadlessWindow& window = s.window();
  window.frame();
  // The pointer on the third button; the keyboard focus on the fourth.
  for (int i = 0; i < 4; ++i) window.key(gui::Key::Tab);
  window.move_to(700, 440);
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot();
  // The first button held down.
  window.move_to(920, 440);
  window.press();
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("held");
}

const SceneEntry kArt({"art", "every icon, logo form and illustration, and the shared widgets", {1.0f, 2.0f}, &art});

}  // namespace
}  // namespace zv::screenshots
