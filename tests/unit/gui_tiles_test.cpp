// The product tiles' rules (their states from surveys and previews, their
// texts in both languages, the count words, the label rule, the geometry)
// and the title bar through the headless twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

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
    return w.frame([&](Ui& ui) { draw_title_bar(app, ui); });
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


// -- the tiles -----------------------------------------------------------------------

class TileColumn : public Tiles {
 protected:
  TileColumn() { set_language(Language::English); }
  WindowCommands frame() {
    return w.frame([&](Ui& ui) {
      draw_title_bar(app, ui);
      draw_tiles(app, ui);
    });
  }
  // The four states at once: Office installed, Visio with leftovers,
  // Project with nothing to remove, Everything installed and its size.
  void fill() {
    SurveyResult survey;
    survey.records[0] = record("Office 16 Click-to-Run", 64);
    app.survey = survey;
    app.tiles[0] = preview({ItemKind::Normal});
    app.tiles[1] = preview({ItemKind::Normal, ItemKind::Normal, ItemKind::Kept, ItemKind::Normal});
    app.tiles[2] = preview({ItemKind::Kept, ItemKind::Note, ItemKind::Failed});
    app.tiles[3] = preview({ItemKind::Normal}, 250u << 20);
  }
  Rect tile(int i) const { return tile_rect({0, 0, 1000, 700}, i); }
  // The shape vertices of a colour inside a tile.
  std::vector<ImDrawVert> in_tile(int i, ImU32 colour) {
    std::vector<ImDrawVert> out;
    for (const ImDrawVert& v : testing::of_colour(testing::shape_vertices(), colour)) {
      if (tile(i).expanded(1).contains(v.pos)) out.push_back(v);
    }
    return out;
  }
  TestWindow w{{.width = 1000, .height = 700}};
  AppState app;
};

TEST_F(TileColumn, BeforeTheSurveyEveryTileChecksWithASpinnerThatKeepsPainting) {
  frame();
  const auto texts = drawn_texts();
  size_t checking = 0;
  for (const auto& t : texts) checking += t.text == "Checking…";
  EXPECT_EQ(checking, 4u);
  EXPECT_TRUE(w.window.core().frame_due(w.window.now()));
  for (int i = 0; i < 4; ++i) {
    // The spinner of radius 7 at (R − 24, top + 24) in the secondary colour.
    std::vector<ImDrawVert> spinner;
    for (const ImDrawVert& v : in_tile(i, rgb(0x4A545D))) {
      if (std::hypot(v.pos.x - (tile(i).right - 24), v.pos.y - (tile(i).top + 24)) < 10) spinner.push_back(v);
    }
    EXPECT_FALSE(spinner.empty()) << i;
    EXPECT_FALSE(in_tile(i, rgb(0x8A949D)).empty()) << "a grey logo";
    EXPECT_TRUE(in_tile(i, rgb(0xC8452D)).empty());
  }
}

TEST_F(TileColumn, TheFourStatesTheirTextsLogosAndOutline) {
  fill();
  app.selected = ProductFamily::Office;
  frame();
  const auto texts = drawn_texts();
  const float s = 84;  // min(h − 30, 84) at 700 high: h = 137.5
  const float tx = 20 + 18 + s * 50 / 64 + 16;
  struct Row {
    int tile;
    const char* text;
    float x;      // left edge
    float dy;     // centre below the block's top
    ImU32 colour;
  };
  const ImU32 primary = rgb(0x14171A), secondary = rgb(0x4A545D);
  const std::vector<Row> rows = {
      {0, "Office", tx, 11, primary},
      {0, "16 Click-to-Run", tx, 33, secondary},
      {0, "installed · 64 bit", tx + 14, 51, secondary},
      {1, "Visio", tx, 11, primary},
      {1, "The program is gone", tx, 33, secondary},
      {1, "leftovers: 3 items", tx + 14, 51, secondary},
      {2, "Project", tx, 11, secondary},
      {2, "Not installed", tx, 33, secondary},
      {3, "Everything", tx, 11, primary},
      {3, "Forced cleanup", tx, 33, secondary},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const auto* t = find_text(texts, r.text);
    ASSERT_TRUE(t);
    const float cy = (tile(r.tile).top + tile(r.tile).bottom) / 2;
    const bool three_rows = r.tile != 2;
    EXPECT_NEAR(t->left, r.x, 1.0f);
    EXPECT_NEAR(t->centre_y(), cy - (three_rows ? 30 : 21) + r.dy, 1.0f);
    EXPECT_EQ(t->colour, r.colour);
  }
  EXPECT_TRUE(find_text(texts, format_size(250u << 20)));
  // The dots: green for the installed product, amber for leftovers.
  const float cy0 = (tile(0).top + tile(0).bottom) / 2;
  const Rect green = testing::bounds(in_tile(0, rgb(0x1E8A4E)));
  EXPECT_NEAR((green.left + green.right) / 2, tx + 4, 0.5f);
  EXPECT_NEAR((green.top + green.bottom) / 2, cy0 - 30 + 52, 0.5f);
  EXPECT_FALSE(in_tile(1, rgb(0xD9A23A)).empty());
  // Logos: coloured, gone, grey, coloured.
  EXPECT_FALSE(in_tile(0, rgb(0xC8452D)).empty());
  EXPECT_FALSE(in_tile(1, rgb(0xA36A00)).empty());
  EXPECT_FALSE(in_tile(2, rgb(0x8A949D)).empty());
  EXPECT_FALSE(in_tile(3, rgb(0xD7263D)).empty());
  // Only the tile with nothing gets the dashed outline, and no fill at rest.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(in_tile(i, rgb(0xA9B3BC)).empty(), i != 2) << i;
  EXPECT_TRUE(in_tile(2, rgb(0xF4F6F8)).empty());
  EXPECT_FALSE(in_tile(1, rgb(0xF4F6F8)).empty()) << "the base fill";
  // The selected tile: the card fill with a 2-point border in the text colour.
  EXPECT_FALSE(in_tile(0, rgb(0xFFFFFF)).empty());
  const Rect border = testing::bounds(in_tile(0, primary));
  EXPECT_NEAR(border.left, tile(0).left, 0.6f);
  EXPECT_NEAR(border.bottom, tile(0).bottom, 0.6f);
  EXPECT_FALSE(w.window.core().frame_due(w.window.now())) << "nothing moves: no repaint";
}

TEST_F(TileColumn, TheDashedOutlineIsDashesOnTheRoundedPath) {
  fill();
  frame();
  const auto dashes = in_tile(2, rgb(0xA9B3BC));
  ASSERT_FALSE(dashes.empty());
  const Rect r = tile(2);
  const Rect box = testing::bounds(dashes);
  // The path lies 1 inside each side (centres 9 in, radius 8); the opaque
  // core of the 1.5-point stroke reaches a quarter point either side of it.
  EXPECT_NEAR(box.left, r.left + 1 - 0.25f, 0.05f);
  EXPECT_NEAR(box.right, r.right - 1 + 0.25f, 0.05f);
  EXPECT_NEAR(box.top, r.top + 1 - 0.25f, 0.05f);
  EXPECT_NEAR(box.bottom, r.bottom - 1 + 0.25f, 0.05f);
  // Along the top edge, between the corners, dashes of 6 and gaps of 5.
  std::vector<float> xs;
  for (const ImDrawVert& v : dashes) {
    if (v.pos.y < r.top + 2 && v.pos.x > r.left + 20 && v.pos.x < r.right - 20) xs.push_back(std::round(v.pos.x * 100) / 100);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::set<float> steps;
  for (size_t i = 1; i < xs.size(); ++i) steps.insert(std::round((xs[i] - xs[i - 1]) * 10) / 10);
  EXPECT_EQ(steps, (std::set<float>{5, 6}));
}

TEST_F(TileColumn, TheDarkThemesColours) {
  fill();
  app.selected = ProductFamily::Office;
  w.dark = true;
  frame();
  EXPECT_FALSE(in_tile(0, rgb(0x323840)).empty()) << "the selected card";
  EXPECT_FALSE(in_tile(0, rgb(0xEEF1F3)).empty()) << "its border in the text colour";
  EXPECT_FALSE(in_tile(0, rgb(0x8CE0AC)).empty()) << "the green dot";
  EXPECT_FALSE(in_tile(1, rgb(0x292E33)).empty()) << "the base fill";
  EXPECT_FALSE(in_tile(2, rgb(0x5B646D)).empty()) << "the dashed outline";
  EXPECT_FALSE(in_tile(1, rgb(0xD9A23A)).empty()) << "amber in both themes";
  const auto texts = drawn_texts();
  EXPECT_EQ(find_text(texts, "Visio")->colour, rgb(0xEEF1F3));
  EXPECT_EQ(find_text(texts, "Project")->colour, rgb(0xB3BCC4));
  EXPECT_EQ(find_text(texts, "Zarvelin")->colour, rgb(0xEEF1F3));
  w.window.move_to(1000 - 70, 17);
  frame();
  EXPECT_FALSE(testing::of_colour(testing::shape_vertices(), rgb(0x454C54)).empty()) << "the minimise button's hover";
}

TEST_F(TileColumn, HoverFadesTheBaseTowardsTheCardAndShowsTheEmptyTilesFill) {
  fill();
  app.selected = ProductFamily::Office;
  frame();
  w.window.move_to(150, (tile(1).top + tile(1).bottom) / 2);
  frame();
  w.window.advance(1.0);
  frame();
  EXPECT_FALSE(in_tile(1, rgb(0xFFFFFF)).empty()) << "fully faded to the card colour";
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  w.window.move_to(150, (tile(2).top + tile(2).bottom) / 2);
  frame();
  w.window.advance(1.0);
  frame();
  EXPECT_FALSE(in_tile(2, rgb(0xF4F6F8)).empty()) << "the base fill at full opacity";
  EXPECT_FALSE(in_tile(2, rgb(0xA9B3BC)).empty()) << "and still the dashed outline";
  // The selected tile does not fade.
  w.window.move_to(150, (tile(0).top + tile(0).bottom) / 2);
  frame();
  w.window.advance(1.0);
  frame();
  EXPECT_FALSE(w.window.core().frame_due(w.window.now()));
}

TEST_F(TileColumn, AClickSelectsAnotherTileAndTheSelectedOneDoesNothing) {
  fill();
  app.view = AppView::Confirm;
  frame();
  const auto click_tile = [&](int i) {
    w.window.click(150, (tile(i).top + tile(i).bottom) / 2);
    frame();
    frame();
  };
  click_tile(0);
  EXPECT_EQ(app.view, AppView::Confirm) << "a click on the selected tile does nothing";
  click_tile(3);
  EXPECT_EQ(app.selected, ProductFamily::Everything);
  EXPECT_EQ(app.view, AppView::Main);
  // In the About view no tile is selected: the selected family's tile returns to Main.
  app.view = AppView::About;
  click_tile(3);
  EXPECT_EQ(app.view, AppView::Main);
}

TEST_F(TileColumn, DuringARunTheTilesOnlySenseHovering) {
  fill();
  app.run.emplace();
  app.run->target = ProductFamily::Office;
  frame();
  w.window.click(150, (tile(1).top + tile(1).bottom) / 2);
  frame();
  frame();
  EXPECT_EQ(app.selected, ProductFamily::Office);
  EXPECT_TRUE(app.run.has_value());
  w.window.key(Key::Tab);
  w.window.key(Key::Tab);
  w.window.key(Key::Tab);
  frame();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(in_tile(i, rgb(0x1D4FA0)).empty()) << "no tile takes the focus";
  for (const AccessRecord& r : w.window.access_records()) {
    if (r.name == "Visio") {
      EXPECT_EQ(r.role, AccessRole::Text);
    }
  }
}

TEST_F(TileColumn, TabRingsATileWithoutHoverAndEnterSelectsIt) {
  fill();
  frame();
  // The chain: minimise, close, then the tiles from the top.
  for (int i = 0; i < 4; ++i) w.window.key(Key::Tab);
  frame();
  const Rect ring = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0x1D4FA0)));
  // Around tile 1 grown by 3, the stroke outside that edge.
  EXPECT_NEAR(ring.top, tile(1).top - 3 - 3, 0.01f);
  EXPECT_NEAR(ring.left, tile(1).left - 3 - 3, 0.01f);
  EXPECT_FALSE(in_tile(1, rgb(0xF4F6F8)).empty()) << "no hover fade: the base fill";
  w.window.key(Key::Enter);
  frame();
  EXPECT_EQ(app.selected, ProductFamily::Visio);
}

TEST_F(TileColumn, EveryClickAreaIsAButtonNamedInTheLanguageOfTheFrame) {
  fill();
  for (Language language : {Language::English, Language::Ukrainian}) {
    set_language(language);
    frame();
    std::vector<std::string> names;
    for (const AccessRecord& r : w.window.access_records()) {
      EXPECT_EQ(r.role, AccessRole::Button) << r.name;
      names.push_back(r.name);
    }
    const std::vector<std::string> expected =
        language == Language::English
            ? std::vector<std::string>{"Minimise", "Close", "Office", "Visio", "Project", "Everything"}
            : std::vector<std::string>{"Згорнути", "Закрити", "Office", "Visio", "Project", "Усе разом"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(w.window.access_records()[5].rect, tile(3));
  }
}

TEST_F(TileColumn, AWindowTooLowForTilesDrawsNoneAndNothingBroken) {
  fill();
  for (float height : {640.0f, 200.0f, 120.0f, 40.0f, 0.0f}) {
    SCOPED_TRACE(height);
    w.window.resize(1000, height);
    frame();
    for (const ImDrawVert& v : testing::all_vertices()) {
      ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
    }
    // At 640 each tile is 111.5 high with an 81.5-point logo.
    if (height == 640) {
      const Rect r = tile_rect({0, 0, 1000, 640}, 0);
      std::vector<ImDrawVert> office;
      for (const ImDrawVert& v : testing::of_colour(testing::shape_vertices(), rgb(0xC8452D))) {
        if (r.contains(v.pos)) office.push_back(v);
      }
      const Rect logo = testing::bounds(office);
      const float u = 81.5f / 64;
      // The page's outline from 3 to 61 units, centred on the tile as the logo is.
      EXPECT_GT(logo.bottom - logo.top, 58 * u);
      EXPECT_LT(logo.bottom - logo.top, 58 * u + 1.5f * u + 2.5f);
      EXPECT_NEAR((logo.top + logo.bottom) / 2, (r.top + r.bottom) / 2, 0.5f);
      EXPECT_NEAR(logo.left, r.left + 18 + 3 * u, 1.5f);
    }
    if (height < 200) {
      EXPECT_TRUE(testing::of_colour(testing::shape_vertices(), rgb(0xC8452D)).empty()) << "no tile, no logo";
    }
  }
}

}  // namespace
}  // namespace zv::gui
