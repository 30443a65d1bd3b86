// A sheet of the window's foundations, as the program's creator sets them
// up: the fonts of the four families at the sizes the views use, texts of
// other scripts (missing glyphs show the fallback glyph), the palette of
// both themes, the "mark" texture and a tooltip.
#include <cfloat>
#include <memory>
#include <string_view>

#include "gui/art/mark.h"
#include "gui/fonts.h"
#include "gui/theme.h"
#include "scene.h"

namespace zv::screenshots {
namespace {

using gui::FontFamily;
using gui::Rect;

struct Sample {
  FontFamily family;
  std::string_view name;
  float size;
};

// The sizes the views use, by family.
constexpr Sample kSamples[] = {
    {FontFamily::Regular, "regular", 11.5f}, {FontFamily::Regular, "regular", 12.0f},
    {FontFamily::Regular, "regular", 12.5f}, {FontFamily::Regular, "regular", 13.0f},
    {FontFamily::Regular, "regular", 14.0f}, {FontFamily::Semi, "semi", 13.0f},
    {FontFamily::Semi, "semi", 13.5f},       {FontFamily::Semi, "semi", 14.0f},
    {FontFamily::Semi, "semi", 14.5f},       {FontFamily::Semi, "semi", 15.5f},
    {FontFamily::Semi, "semi", 18.0f},       {FontFamily::Semi, "semi", 21.0f},
    {FontFamily::Bold, "bold", 14.3f},       {FontFamily::Bold, "bold", 23.0f},
};

struct Swatch {
  std::string_view name;
  ImU32 (*colour)();
};
constexpr Swatch kSwatches[] = {
    {"window background", gui::palette::window_background},
    {"primary text", gui::palette::primary_text},
    {"secondary text", gui::palette::secondary_text},
    {"card fill", gui::palette::card_fill},
    {"base fill", gui::palette::base_fill},
    {"hover fill", gui::palette::hover_fill},
    {"focus ring", gui::palette::focus_ring},
    {"muted outline", gui::palette::muted_outline},
    {"accent red", gui::palette::accent_red},
    {"dark strip", gui::palette::dark_strip},
};

float text(gui::Ui& ui, FontFamily family, float size, ImVec2 at, ImU32 colour, std::string_view s) {
  const gui::Font font = ui.font(family, size);
  ui.painter().AddText(font.face, font.size, at, colour, s.data(), s.data() + s.size());
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
}

class Sheet : public gui::App {
 public:
  explicit Sheet(gui::Texture mark) : mark_(mark) {}

  void update(gui::Ui& ui) override {
    ImDrawList& p = ui.painter();
    const Rect w = ui.window_rect();
    p.AddRectFilled(w.min(), w.max(), gui::palette::window_background());
    const ImU32 primary = gui::palette::primary_text();
    const ImU32 secondary = gui::palette::secondary_text();

    // The title bar's logo and name.
    ui.paint_texture(mark_, {20, 20, 64, 64});
    text(ui, FontFamily::Bold, 23, {78, 28}, primary, "Zarvelin");
    const std::string_view origin = tr("Зроблено в Україні", "Made in Ukraine");
    const gui::Font semi = ui.font(FontFamily::Semi, 13.5f);
    const float origin_width =
        semi.face->CalcTextSizeA(semi.size, FLT_MAX, 0, origin.data(), origin.data() + origin.size()).x;
    text(ui, FontFamily::Semi, 13.5f, {w.right - 20 - origin_width, 44}, primary, origin);
    p.AddRectFilled({w.right - 60 - origin_width, 42}, {w.right - 30 - origin_width, 52}, gui::rgb(0x0057B7));
    p.AddRectFilled({w.right - 60 - origin_width, 52}, {w.right - 30 - origin_width, 62}, gui::rgb(0xFFD700));

    // The families at the views' sizes.
    const Rect card{20, 84, 660, 680};
    p.AddRectFilled(card.min(), card.max(), gui::palette::card_fill(), 8);
    const std::string_view sample =
        tr("Видалення Office: ґанок, їжак, єнот — «Звільнено 1 234,5 МБ»…",
           "Removing Office: the quick brown fox — “Freed 1,234.5 MB”…");
    float y = 100;
    for (const Sample& s : kSamples) {
      char label[32];
      std::snprintf(label, sizeof label, "%.*s %g", static_cast<int>(s.name.size()), s.name.data(),
                    static_cast<double>(s.size));
      text(ui, FontFamily::Regular, 12, {36, y + (s.size - 12) * 0.6f}, secondary, label);
      text(ui, s.family, s.size, {140, y}, primary, sample);
      y += s.size * 1.45f + 6;
    }
    // Item texts (regular 12 carries their glyphs): what the symbol face adds,
    // and texts of any script, where what no face has shows the fallback
    // glyph, and "%" or "{}" are text, never a format.
    y += 6;
    text(ui, FontFamily::Regular, 12, {36, y}, secondary, "symbols");
    text(ui, FontFamily::Regular, 12, {140, y}, primary, "→ ← ↑ ↓ ⇄ ™ № ℮ € ₴ ‰ • ‣ ⁂ ₿ ℃ ⅓");
    y += 26;
    text(ui, FontFamily::Regular, 12, {36, y}, secondary, "registry");
    text(ui, FontFamily::Regular, 12, {140, y}, primary,
         "Ελληνικά · Srpski · Tiếng Việt · 中文 · العربية · 😀 · %s %n {}");
    y += 22;
    // An unpaired surrogate (as WTF-8 carries it) and bytes that are no UTF-8.
    text(ui, FontFamily::Regular, 12, {140, y}, primary, "C:\\Users\\\xED\xA0\x80name\\\xFF\xFE.txt");

    // The palette of the current theme.
    float sy = 100;
    for (const Swatch& s : kSwatches) {
      p.AddRectFilled({680, sy}, {716, sy + 24}, s.colour(), 4);
      p.AddRect({680, sy}, {716, sy + 24}, gui::palette::muted_outline(), 4);
      text(ui, FontFamily::Regular, 12.5f, {726, sy + 4}, primary, s.name);
      sy += 32;
    }
    // "mark" at its own size on the card, the background and the dark strip,
    // and smaller, as the title bar paints it.
    p.AddRectFilled({680, 430}, {980, 580}, gui::palette::dark_strip(), 8);
    ui.paint_texture(mark_, {690, 441, 818, 569});
    p.AddRectFilled({840, 441}, {904, 569}, gui::palette::card_fill());
    ui.paint_texture(mark_, {840, 441, 968, 569});
    ui.paint_texture(mark_, {690, 600, 734, 644});
    ui.paint_texture(mark_, {750, 611, 772, 633});

    ui.tooltip(tr("Підказка: C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE",
                  "Tooltip: C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE"),
               12);
  }

 private:
  gui::Texture mark_;
};

gui::Created create_sheet(gui::Toolkit& toolkit) {
  if (std::optional<std::string> error = gui::install_program_fonts(toolkit)) return {nullptr, *error};
  gui::apply_theme(toolkit, gui::system_prefers_dark());
  return {std::make_unique<Sheet>(gui::upload_mark(toolkit)), {}};
}

void fonts(SceneContext& s) {
  if (!s.create(create_sheet)) return;
  gui::HeadlessWindow& window = s.window();
  window.move_to(700, 655);
  // A tooltip takes its size in its first frames.
  for (int i = 0; i < 3; ++i) window.frame();
}

const SceneEntry kFonts({"fonts", "the four families at the views' sizes, the palette, the mark, a tooltip",
                         {1.0f, 2.0f}, &fonts});

}  // namespace
}  // namespace zv::screenshots
