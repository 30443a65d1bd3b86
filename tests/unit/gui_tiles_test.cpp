// The product tiles' rules (their states from surveys and previews, their
// texts in both languages, the count words, the label rule, the geometry)
// and the title bar through the headless twin.
#include <gtest/gtest.h>

#include "engine/report.h"
#include "gui/theme.h"
#include "gui/views/tiles.h"
#include "gui/views/views.h"
#include "gui_test_app.h"
#include "text/language.h"

namespace zv::gui {
namespace {

using testing::drawn_texts;
using testing::find_text;
using testing::TestWindow;

class Tiles : public ::testing::Test {
 protected:
  ~Tiles() override { set_language(Language::English); }

  static ProductRecord record(std::string label, uint8_t bitness) {
    ProductRecord r;
    r.label = std::move(label);
    r.bitness = bitness;
    return r;
  }
  static CheckResult preview(std::vector<ItemKind> kinds, uint64_t bytes = 0) {
    CheckResult c;
    c.plan = {StepId::CloseProgramsAndServices, StepId::OfficeFolders};
    c.step_items.resize(2);
    for (ItemKind k : kinds) c.step_items[1].items.push_back({"C:\\x", "folder", k});
    c.step_items[1].removed_bytes = bytes;
    return c;
  }
};

TEST_F(Tiles, StatesFromTheSurveyAndThePreviews) {
  SurveyResult with_visio;
  with_visio.records[1] = record("Visio Professional 2021", 64);
  const SurveyResult empty;
  const CheckResult leftovers = preview({ItemKind::Note, ItemKind::Normal});
  const CheckResult quiet = preview({ItemKind::Kept, ItemKind::Failed, ItemKind::Note});
  struct Case {
    const char* what;
    std::optional<SurveyResult> survey;
    Previews previews;
    std::array<TileState, 4> states;  // Office, Visio, Project, Everything
  };
  using T = TileState;
  const std::vector<Case> cases = {
      {"before the survey", std::nullopt, {}, {T::Checking, T::Checking, T::Checking, T::Checking}},
      {"previews without a survey", std::nullopt, {leftovers, leftovers, leftovers, leftovers},
       {T::Checking, T::Checking, T::Checking, T::Leftovers}},
      {"survey, no previews yet", with_visio, {}, {T::Checking, T::Installed, T::Checking, T::Installed}},
      {"Everything installed before its own preview", with_visio, {quiet, std::nullopt, quiet, std::nullopt},
       {T::Nothing, T::Installed, T::Nothing, T::Installed}},
      {"nothing installed", empty, {leftovers, quiet, std::nullopt, leftovers},
       {T::Leftovers, T::Nothing, T::Checking, T::Leftovers}},
      {"nothing installed, Everything finds nothing", empty, {quiet, quiet, quiet, quiet},
       {T::Nothing, T::Nothing, T::Nothing, T::Nothing}},
      {"Everything waits for its preview", empty, {quiet, quiet, quiet, std::nullopt},
       {T::Nothing, T::Nothing, T::Nothing, T::Checking}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(tile_state(c.survey, c.previews, kTileFamilies[i]), c.states[i]) << c.what << ", tile " << i;
    }
  }
}

TEST_F(Tiles, UkrainianAndEnglishCountWords) {
  struct Case {
    uint64_t n;
    const char* uk;
    const char* en;
  };
  const std::vector<Case> cases = {
      {0, "записів", "items"},  {1, "запис", "item"},    {2, "записи", "items"},   {4, "записи", "items"},
      {5, "записів", "items"},  {11, "записів", "items"}, {12, "записів", "items"}, {14, "записів", "items"},
      {21, "запис", "items"},   {22, "записи", "items"},  {101, "запис", "items"},  {111, "записів", "items"},
      {112, "записів", "items"}, {1001, "запис", "items"},
  };
  for (const Case& c : cases) {
    set_language(Language::Ukrainian);
    EXPECT_EQ(count_word(c.n), c.uk) << c.n;
    set_language(Language::English);
    EXPECT_EQ(count_word(c.n), c.en) << c.n;
  }
}

TEST_F(Tiles, OnlyALeadingFamilyWordLeavesTheLabel) {
  struct Case {
    const char* label;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"Office 16 Click-to-Run", "16 Click-to-Run"},
      {"Microsoft Office Professional Plus 2019", "Microsoft Office Professional Plus 2019"},
      {"Visio Professional 2021", "Professional 2021"},
      {"Project Standard 2016 ", "Standard 2016"},
      {"Office", ""},
      {" Office 2019", "Office 2019"},  // not at the very start: kept, then trimmed
      {"office 2019", "office 2019"},   // compared byte for byte
      {"Officejet", "jet"},
  };
  for (const Case& c : cases) EXPECT_EQ(tile_label(c.label), c.shown) << c.label;
}

TEST_F(Tiles, StatusAndDetailTextsInBothLanguages) {
  SurveyResult survey;
  survey.records[0] = record("Office 16 Click-to-Run", 64);
  survey.records[2] = record("Microsoft Project 2016", 0);
  Previews previews;
  previews[1] = preview({ItemKind::Normal, ItemKind::Normal, ItemKind::Kept, ItemKind::Normal});
  previews[3] = preview({ItemKind::Normal}, 250u << 20);
  struct Case {
    Language language;
    std::optional<SurveyResult> survey;
    ProductFamily family;
    std::string name, status;
    std::optional<std::string> detail;
    TileDot dot;
  };
  const auto E = Language::English;
  const auto U = Language::Ukrainian;
  const std::vector<Case> cases = {
      {E, std::nullopt, ProductFamily::Office, "Office", "Checking…", std::nullopt, TileDot::None},
      {U, std::nullopt, ProductFamily::Project, "Project", "Перевіряю…", std::nullopt, TileDot::None},
      {E, survey, ProductFamily::Office, "Office", "16 Click-to-Run", "installed · 64 bit", TileDot::Green},
      {U, survey, ProductFamily::Office, "Office", "16 Click-to-Run", "встановлено · 64 біт", TileDot::Green},
      {E, survey, ProductFamily::Project, "Project", "Microsoft Project 2016", "installed", TileDot::Green},
      {E, survey, ProductFamily::Visio, "Visio", "The program is gone", "leftovers: 3 items", TileDot::Amber},
      {U, survey, ProductFamily::Visio, "Visio", "Програми вже немає", "залишки: 3 записи", TileDot::Amber},
      {E, survey, ProductFamily::Everything, "Everything", "Forced cleanup", format_size(250u << 20), TileDot::None},
      {U, survey, ProductFamily::Everything, "Усе разом", "Примусове очищення", std::nullopt, TileDot::None},
  };
  for (const Case& c : cases) {
    set_language(c.language);
    Previews p = previews;
    // The last case: an Everything preview that removes no bytes has no size row.
    if (c.language == U && c.family == ProductFamily::Everything && c.survey) p[3] = preview({ItemKind::Normal});
    const TileState state = tile_state(c.survey, p, c.family);
    const TileTexts t = tile_texts(c.survey, p, c.family, state);
    SCOPED_TRACE(c.status);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.status, c.status);
    EXPECT_EQ(t.detail, c.detail);
    EXPECT_EQ(t.dot, c.dot);
  }
  // Nothing found: no detail row.
  const SurveyResult none;
  const Previews quiet = {preview({ItemKind::Kept}), preview({}), preview({ItemKind::Note}), preview({ItemKind::Failed})};
  for (Language language : {E, U}) {
    set_language(language);
    const TileTexts office = tile_texts(none, quiet, ProductFamily::Office, TileState::Nothing);
    const TileTexts everything = tile_texts(none, quiet, ProductFamily::Everything, TileState::Nothing);
    EXPECT_EQ(office.status, language == E ? "Not installed" : "Не встановлено");
    EXPECT_EQ(everything.status, language == E ? "Nothing found" : "Нічого не знайдено");
    EXPECT_FALSE(office.detail || everything.detail);
  }
}

TEST_F(Tiles, TheColumnAtTheWindowsMinimumHeight) {
  const Rect w{0, 0, 1000, 640};
  for (int i = 0; i < 4; ++i) {
    const Rect r = tile_rect(w, i);
    EXPECT_FLOAT_EQ(r.height(), 111.5f);
    EXPECT_FLOAT_EQ(r.left, 20);
    EXPECT_FLOAT_EQ(r.right, 312);
    EXPECT_FLOAT_EQ(r.top, 84 + static_cast<float>(i) * 123.5f);
  }
  EXPECT_FLOAT_EQ(tile_rect(w, 3).bottom, 640 - 74);
}

// -- the title bar -----------------------------------------------------------------

class TitleBar : public Tiles {
 protected:
  TitleBar() {
    app.logo_texture = {reinterpret_cast<ImTextureID>(uintptr_t{77}), 128, 128};
  }
  WindowCommands frame() {
    w.app->frame = [&](Ui& ui) { draw_title_bar(app, ui); };
    return w.window.frame();
  }
  TestWindow w{{.width = 1000, .height = 700}};
  AppState app;
};

TEST_F(TitleBar, NameOriginMarkAndFlag) {
  for (Language language : {Language::English, Language::Ukrainian}) {
    set_language(language);
    frame();
    const auto texts = drawn_texts();
    const auto* name = find_text(texts, "Zarvelin");
    ASSERT_TRUE(name);
    EXPECT_NEAR(name->left, 78, 1.0f);
    EXPECT_NEAR(name->centre_y(), 42, 1.0f);
    EXPECT_NEAR(name->size, 23, 1e-3f);
    EXPECT_EQ(name->colour, rgb(0x14171A));
    const auto* origin = find_text(texts, language == Language::English ? "Made in Ukraine" : "Зроблено в Україні");
    ASSERT_TRUE(origin);
    EXPECT_NEAR(origin->right, 1000 - 20, 1.0f);
    EXPECT_NEAR(origin->centre_y(), 52, 1.0f);
    EXPECT_NEAR(origin->size, 13.5f, 1e-3f);
    // The flag: 30 × 20, its left edge 40 left of the text, from y = 42.
    const Rect blue = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0x0057B7)));
    const Rect yellow = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0xFFD700)));
    EXPECT_NEAR(blue.left, origin->left - 40, 1.0f);
    EXPECT_NEAR(blue.right - blue.left, 30, 1.01f);
    EXPECT_NEAR(blue.top, 42, 0.51f);
    EXPECT_NEAR(blue.bottom, 52, 0.51f);
    EXPECT_NEAR(yellow.top, 52, 0.51f);
    EXPECT_NEAR(yellow.bottom, 62, 0.51f);
  }
}

TEST_F(TitleBar, TheLogoTextureFillsItsSquare) {
  frame();
  const ImDrawData* data = ImGui::GetDrawData();
  bool found = false;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& dl = *data->CmdLists[l];
    for (const ImDrawCmd& cmd : dl.CmdBuffer) {
      if (cmd.TextureId != app.logo_texture.id || cmd.ElemCount != 6) continue;
      std::vector<ImDrawVert> quad;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) quad.push_back(dl.VtxBuffer[dl.IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset]);
      EXPECT_EQ(testing::bounds(quad), (Rect{20, 20, 64, 64}));
      for (const ImDrawVert& v : quad) EXPECT_EQ(v.col, IM_COL32_WHITE) << "untinted";
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(TitleBar, TheDragZoneMovesTheWindowAndTheButtonsMinimiseAndClose) {
  frame();
  w.window.move_to(400, 30);
  w.window.press();
  EXPECT_TRUE(frame().start_drag);
  w.window.release();
  EXPECT_FALSE(frame().start_drag);

  w.window.click(1000 - 70, 17);
  EXPECT_FALSE(frame().minimise) << "the press";
  EXPECT_TRUE(frame().minimise) << "the click";

  w.window.click(1000 - 20, 17);
  frame();
  EXPECT_FALSE(frame().close) << "a close from the frame is decided by the next one";
  EXPECT_TRUE(frame().close);
}

TEST_F(TitleBar, HoverFillsAndIconColours) {
  const ImU32 secondary = rgb(0x4A545D);
  frame();
  w.window.move_to(1000 - 20, 17);
  frame();
  auto shapes = testing::shape_vertices();
  const Rect red = testing::bounds(testing::of_colour(shapes, rgb(0xD7263D)));
  EXPECT_NEAR(red.left, 1000 - 46, 0.51f);
  EXPECT_NEAR(red.top, 0, 0.51f);
  EXPECT_NEAR(red.bottom, 34, 0.51f);
  std::vector<ImDrawVert> icon;  // white, right of the logo's white image
  for (const ImDrawVert& v : testing::of_colour(shapes, rgb(0xFFFFFF))) {
    if (v.pos.x > 900) icon.push_back(v);
  }
  const Rect white = testing::bounds(icon);
  EXPECT_NEAR((white.left + white.right) / 2, 1000 - 23, 0.5f) << "the close icon turns white";
  EXPECT_NEAR((white.top + white.bottom) / 2, 17, 0.5f);
  // The minimise icon stays secondary, with no fill.
  EXPECT_TRUE(testing::of_colour(shapes, rgb(0xDFE4E8)).empty());
  EXPECT_FALSE(testing::of_colour(shapes, secondary).empty());

  w.window.move_to(1000 - 70, 17);
  frame();
  shapes = testing::shape_vertices();
  const Rect grey = testing::bounds(testing::of_colour(shapes, rgb(0xDFE4E8)));
  EXPECT_NEAR(grey.left, 1000 - 92, 0.51f);
  EXPECT_NEAR(grey.right, 1000 - 46, 0.51f);
  EXPECT_TRUE(testing::of_colour(shapes, rgb(0xD7263D)).empty());
  const Rect icons = testing::bounds(testing::of_colour(shapes, secondary));
  EXPECT_GT(icons.right, 1000 - 23) << "both icons secondary";
}

TEST_F(TitleBar, TheButtonsAreNamedInTheLanguageOfTheFrame) {
  const auto names = [&] {
    std::vector<std::string> out;
    for (const AccessRecord& r : w.window.access_records()) {
      EXPECT_EQ(r.role, AccessRole::Button);
      EXPECT_TRUE(r.focusable);
      out.push_back(r.name);
    }
    return out;
  };
  set_language(Language::English);
  frame();
  EXPECT_EQ(names(), (std::vector<std::string>{"Minimise", "Close"}));
  set_language(Language::Ukrainian);
  frame();
  EXPECT_EQ(names(), (std::vector<std::string>{"Згорнути", "Закрити"}));
  const auto records = w.window.access_records();
  EXPECT_EQ(records[1].rect, (Rect{1000 - 46, 0, 1000, 34}));
}

TEST_F(TitleBar, TabReachesTheButtonsAndEnterClicks) {
  frame();
  w.window.key(Key::Tab);
  frame();
  EXPECT_FALSE(testing::of_colour(testing::shape_vertices(), rgb(0x1D4FA0)).empty()) << "the ring";
  w.window.key(Key::Enter);
  EXPECT_TRUE(frame().minimise);
}

}  // namespace
}  // namespace zv::gui
