// The step list and its item rows: marks, title colours and the right
// column by precedence, item texts by kind, opening and closing rows, the
// strike-through, the spacing of an open row, and the largest preview
// scrolling without laying out what is out of view.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <array>

#include "engine/report.h"
#include "gui/theme.h"
#include "gui/widgets/step_list.h"
#include "gui/widgets/text.h"
#include "gui_test_app.h"
#include "text/language.h"

namespace zv::gui {
namespace {

using testing::drawn_texts;
using testing::find_text;
using testing::TestWindow;

ReportItem normal(std::string label, std::string text) { return {std::move(text), std::move(label), ItemKind::Normal}; }
ReportItem kept(std::string label, std::string text) { return {std::move(text), std::move(label), ItemKind::Kept}; }
ReportItem failed(std::string label, std::string text) { return {std::move(text), std::move(label), ItemKind::Failed}; }
ReportItem note(std::string text) { return {std::move(text), "", ItemKind::Note}; }

class Languages : public ::testing::Test {
 protected:
  ~Languages() override { set_language(Language::English); }
};

// -- marks and the right column ---------------------------------------------------

using StepLook = Languages;

TEST_F(StepLook, MarksTitleColoursAndTheRightColumnFollowTheirPrecedence) {
  set_language(Language::English);
  struct Case {
    const char* what;
    bool run_exists;
    bool run_stopped;
    bool current;
    std::optional<StepItems> outcome;
    StepMark mark;
    StepTone title;
    std::string right;
    StepTone right_tone;
  };
  const StepItems three{{normal("key", "a"), normal("key", "b"), normal("value", "c")}, 0};
  const StepItems folders{{normal("folder", "C:\\Program Files\\Microsoft Office")}, 3 * 1024 * 1024};
  const StepItems one_failed{{normal("key", "a"), failed("folder", "C:\\x — Access is denied. (os error 5)")}, 5 << 20};
  const StepItems quiet{{kept("key", "HKCU\\Software\\Microsoft\\Office\\Addins"), note("looked at again later")}, 0};
  const StepItems none{};
  const auto S = StepTone::Secondary;
  const std::vector<Case> cases = {
      {"preview with items", false, false, false, three, StepMark::Number, StepTone::Primary, "3", S},
      {"preview without items", false, false, false, none, StepMark::Number, StepTone::Primary, "—", S},
      {"only kept and notes", false, false, false, quiet, StepMark::Number, StepTone::Primary, "—", S},
      {"folders: the size, not the count", false, false, false, folders, StepMark::Number, StepTone::Primary,
       format_size(3 * 1024 * 1024), S},
      {"one failure wins over the size", false, false, false, one_failed, StepMark::Number, StepTone::Primary,
       "failed: 1", StepTone::Accent},
      {"running", true, false, true, std::nullopt, StepMark::Spinner, StepTone::Accent, "", S},
      {"running with an outcome", true, false, true, three, StepMark::Spinner, StepTone::Accent, "3", S},
      {"done", true, false, false, three, StepMark::Tick, StepTone::Secondary, "3", S},
      {"done with failures", true, false, false, one_failed, StepMark::Warning, StepTone::Secondary, "failed: 1",
       StepTone::Accent},
      {"stopped run, failures", true, true, false, one_failed, StepMark::Cross, StepTone::Accent, "failed: 1",
       StepTone::Accent},
      {"stopped run, no failures", true, true, false, three, StepMark::Tick, StepTone::Secondary, "3", S},
      {"never ran", true, true, false, std::nullopt, StepMark::Number, StepTone::Primary, "", S},
  };
  const StepPlan plan = {StepId::CloseProgramsAndServices, StepId::OfficeFolders};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<StepOutcome> outcomes = {std::nullopt, c.outcome};
    std::vector<StepItems> preview = {StepItems{}, c.outcome.value_or(StepItems{})};
    StepListInputs in;
    in.plan = plan;
    in.run_exists = c.run_exists;
    in.run_stopped = c.run_stopped;
    if (c.run_exists) {
      in.outcomes = outcomes;
    } else {
      in.preview = preview;
    }
    if (c.current) in.current_step = 1;
    const StepRowLook look = step_row_look(in, 1);
    EXPECT_EQ(look.mark, c.mark);
    EXPECT_EQ(look.title, c.title);
    EXPECT_EQ(look.right, c.right);
    if (!c.right.empty()) {
      EXPECT_EQ(look.right_tone, c.right_tone);
    }
  }
  set_language(Language::Ukrainian);
  std::vector<StepItems> preview = {StepItems{{failed("ключ", "x — y"), failed("ключ", "z — y")}, 0}};
  StepListInputs in;
  in.plan = std::span(plan).first(1);
  in.preview = preview;
  EXPECT_EQ(step_row_look(in, 0).right, "не вдалося: 2");
}

TEST(StepLookInputs, ARunsCurrentStepCountsOnlyWhileItRuns) {
  RunState run;
  run.plan = {StepId::CloseProgramsAndServices, StepId::StandardUninstall};
  run.outcomes.resize(2);
  run.current_step = 1;
  EXPECT_EQ(step_list_inputs(run).current_step, std::optional<size_t>(1));
  EXPECT_FALSE(step_list_inputs(run).run_stopped);
  run.outcome = RunOutcome::StoppedWaiting;
  EXPECT_FALSE(step_list_inputs(run).current_step);
  EXPECT_TRUE(step_list_inputs(run).run_stopped);
  run.outcome = RunOutcome::Completed;
  EXPECT_FALSE(step_list_inputs(run).run_stopped);
  EXPECT_TRUE(step_list_inputs(run).run_exists);
}

// -- item rows --------------------------------------------------------------------------

using ItemRows = Languages;

TEST_F(ItemRows, TextsAndColoursByKind) {
  struct Case {
    Language language;
    ReportItem item;
    std::string text;
    ImU32 colour;
  };
  const std::vector<Case> cases = {
      {Language::English, normal("folder", "C:\\Program Files\\Microsoft Office"),
       "folder: C:\\Program Files\\Microsoft Office", rgb(0x14171A)},
      {Language::English, normal("", "HKLM\\SOFTWARE\\%ProgramFiles%\\{}"), "HKLM\\SOFTWARE\\%ProgramFiles%\\{}",
       rgb(0x14171A)},
      {Language::English, kept("key", "HKCU\\Software\\Microsoft\\Office\\Addins"),
       "kept — key: HKCU\\Software\\Microsoft\\Office\\Addins", rgb(0x146C3C)},
      // The kept word follows the language of the moment; the label keeps
      // the language it was recorded in.
      {Language::Ukrainian, kept("key", "HKCU\\Addins"), "зберігається — key: HKCU\\Addins", rgb(0x146C3C)},
      {Language::English, failed("folder", "C:\\x — Access is denied. (os error 5)"),
       "folder: C:\\x — Access is denied. (os error 5)", rgb(0xD7263D)},
      {Language::English, note("Looked at again after the standard uninstall"),
       "Looked at again after the standard uninstall", rgb(0x4A545D)},
  };
  for (const Case& c : cases) {
    set_language(c.language);
    EXPECT_EQ(item_row_text(c.item), c.text);
    EXPECT_EQ(item_row_colour(c.item.kind), c.colour) << c.text;
  }
}

TEST_F(ItemRows, Step0HasItsOwnExplanationForEverythingAndEveryOtherStepOne) {
  for (Language language : {Language::English, Language::Ukrainian}) {
    set_language(language);
    EXPECT_NE(step_explanation(StepId::CloseProgramsAndServices, ProductFamily::Office),
              step_explanation(StepId::CloseProgramsAndServices, ProductFamily::Everything));
    for (int s = 0; s < 12; ++s) {
      EXPECT_FALSE(step_explanation(StepId(s), ProductFamily::Visio).empty()) << s;
      if (s > 0) {
        EXPECT_EQ(step_explanation(StepId(s), ProductFamily::Visio),
                  step_explanation(StepId(s), ProductFamily::Everything));
      }
    }
  }
  set_language(Language::English);
  EXPECT_EQ(step_explanation(StepId::WindowsInstaller, ProductFamily::Office),
            "Product registration and cached packages. Without this a new install runs into \"already installed\".");
  EXPECT_EQ(step_explanation(StepId::CloseProgramsAndServices, ProductFamily::Everything),
            "Word, Excel, Visio, Project, and the Click-to-Run and licensing services.");
  set_language(Language::Ukrainian);
  EXPECT_EQ(step_explanation(StepId::IconCache, ProductFamily::Office), "Windows 10 довго тримає старі значки документів.");
}

// The height an open row's items take, and what they paint.
TEST_F(ItemRows, TheExplanationThenOne19PointLinePerItemAndAn8PointGap) {
  set_language(Language::English);
  TestWindow w;
  const std::string explanation = "Start menu. Shortcuts of other programs with similar names are left alone.";
  const std::vector<ReportItem> empty;
  const std::vector<ReportItem> three = {normal("shortcut", "Word.lnk"), kept("shortcut", "Notes.lnk"),
                                         failed("shortcut", "Excel.lnk — in use")};
  struct Case {
    const std::vector<ReportItem>* items;
    float extra;  // below the explanation's block
  };
  for (const Case c : {Case{nullptr, 0}, Case{&empty, 8}, Case{&three, 3 * 19 + 8}}) {
    float used = 0, block = 0;
    w.frame([&](Ui& ui) {
      block = label_text(ui, explanation, 12.5f, 0, 600 - 50).size.y + 8;
      const float top = ui.cursor().y;
      draw_step_items(ui, 600, explanation, c.items);
      used = ui.cursor().y - top;
    });
    EXPECT_FLOAT_EQ(block, 18 + 8) << "one 18-point row of 12.5-point text";
    EXPECT_FLOAT_EQ(used, block + c.extra);
    const auto texts = drawn_texts();
    const auto* first = find_text(texts, explanation);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->left, 34, 1.0f);
    if (c.items == &three) {
      const auto* row = find_text(texts, "kept — shortcut: Notes.lnk");
      ASSERT_TRUE(row);
      EXPECT_EQ(row->colour, rgb(0x146C3C));
      EXPECT_NEAR(row->left, 34, 1.0f);
      EXPECT_NEAR(row->size, 12, 1e-3f);
      EXPECT_NEAR(row->centre_y(), block + 19 + 9.5f, 1.0f);
    }
  }
}

TEST_F(ItemRows, ALongPathIsCutAndTheTooltipShowsItWhole) {
  set_language(Language::English);
  TestWindow w;
  std::string path = "C:\\Users\\Administrator\\AppData\\Roaming\\Microsoft\\Templates";
  for (int i = 0; i < 6; ++i) path += "\\Very long folder name " + std::to_string(i);
  const std::vector<ReportItem> items = {normal("folder", path)};
  const auto frame = [&] { w.frame([&](Ui& ui) { draw_step_items(ui, 500, "Why.", &items); }); };
  frame();
  auto texts = drawn_texts();
  const testing::DrawnText* row = nullptr;
  for (const auto& t : texts) {
    if (t.text.starts_with("folder: C:\\Users")) row = &t;
  }
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->text.ends_with("…"));
  EXPECT_LE(row->right, 34 + 450 + 0.01f);
  w.window.move_to(200, 18 + 8 + 9);
  frame();
  frame();
  texts = drawn_texts();
  EXPECT_TRUE(find_text(texts, path)) << "the tooltip holds the whole text, without the label";
  const auto records = w.window.access_records();
  bool described = false;
  for (const AccessRecord& r : records) described = described || (r.help == path && r.role == AccessRole::Text);
  EXPECT_TRUE(described);
}

TEST_F(ItemRows, TheThemesSwitchEveryRowColourAtTheNextFrame) {
  set_language(Language::English);
  TestWindow w;
  const std::vector<ReportItem> items = {normal("key", "A"), kept("key", "B"), failed("key", "C — denied"), note("D")};
  struct Case {
    bool dark;
    std::array<uint32_t, 5> colours;  // explanation, Normal, Kept, Failed, Note
  };
  for (const Case& c : {Case{false, {0x4A545D, 0x14171A, 0x146C3C, 0xD7263D, 0x4A545D}},
                        Case{true, {0xB3BCC4, 0xEEF1F3, 0x8CE0AC, 0xFFB3BD, 0xB3BCC4}}}) {
    w.dark = c.dark;
    w.frame([&](Ui& ui) { draw_step_items(ui, 500, "Why.", &items); });
    const auto texts = drawn_texts();
    const std::array<std::string, 5> shown = {"Why.", "key: A", "kept — key: B", "key: C — denied", "D"};
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto* t = find_text(texts, shown[i]);
      ASSERT_TRUE(t) << shown[i];
      EXPECT_EQ(t->colour, rgb(c.colours[i])) << shown[i] << (c.dark ? " dark" : " light");
    }
  }
}

// -- the list -----------------------------------------------------------------------------

// The run of `text` whose centre lies within a box around (x, y).
const testing::DrawnText* text_near(const std::vector<testing::DrawnText>& texts, std::string_view text, float x,
                                    float y, float reach = 10) {
  for (const auto& t : texts) {
    if (t.text == text && std::fabs((t.left + t.right) / 2 - x) < reach && std::fabs(t.centre_y() - y) < reach) {
      return &t;
    }
  }
  return nullptr;
}

class StepList : public Languages {
 protected:
  StepList() {
    set_language(Language::English);
    preview.plan = {StepId::CloseProgramsAndServices, StepId::StandardUninstall, StepId::OfficeFolders,
                    StepId::Shortcuts};
    preview.step_items = {StepItems{},
                          StepItems{{note("Looked at again after the standard uninstall")}, 0},
                          StepItems{{normal("folder", "C:\\Program Files\\Microsoft Office")}, 120u << 20},
                          StepItems{{normal("shortcut", "Word.lnk"), normal("shortcut", "Excel.lnk")}, 0}};
  }

  // The list in a scroll area where the main panel would hold it.
  void frame(const StepListInputs& in) {
    w.frame([&](Ui& ui) { scroll_step_list(ui, area, in, state); });
  }
  void frame() { frame(step_list_inputs(ProductFamily::Office, preview)); }
  float row_centre(size_t i) const { return area.top + 40 * static_cast<float>(i) + 20; }

  TestWindow w;
  const Rect area{332, 84, 980, 626};
  CheckResult preview;
  StepListState state;
};

TEST_F(StepList, APreviewShowsNumbersPrimaryTitlesAndItsResultsOnTheRight) {
  frame();
  const auto texts = drawn_texts();
  const std::vector<std::string> right = {"—", "—", format_size(120u << 20), "2"};
  for (size_t i = 0; i < preview.plan.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* number = text_near(texts, std::to_string(i + 1), area.left + 14, row_centre(i));
    ASSERT_TRUE(number);
    EXPECT_NEAR((number->left + number->right) / 2, area.left + 14, 1.0f);
    EXPECT_NEAR(number->centre_y(), row_centre(i), 1.0f);
    EXPECT_EQ(number->colour, rgb(0x4A545D));
    const auto* title = find_text(texts, step_title(preview.plan[i], ProductFamily::Office));
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->left, area.left + 34, 1.0f);
    EXPECT_EQ(title->colour, rgb(0x14171A));
    EXPECT_NEAR(title->size, 14.5f, 1e-3f);
    const auto* result = text_near(texts, right[i], area.right - 60, row_centre(i), 60);
    ASSERT_TRUE(result) << right[i];
    EXPECT_NEAR(result->right, area.right - 34, 1.0f) << "right-aligned";
    EXPECT_EQ(result->colour, rgb(0x4A545D));
  }
  // No strike-through in a preview: no line in a title colour at a title's height.
  for (const ImDrawVert& v : testing::of_colour(testing::shape_vertices(), rgb(0x14171A))) {
    EXPECT_GT(v.pos.x, area.right - 40) << "only the chevrons' band";
  }
}

TEST_F(StepList, AClickOpensARowFromTheNextFrameAnotherMovesItAndASecondClosesIt) {
  const std::string step3 = "Program Files, shared files, ProgramData, MSOCache. No documents are kept here.";
  const std::string step4 = "Start menu. Shortcuts of other programs with similar names are left alone.";
  frame();
  w.window.click(500, row_centre(2));
  frame();  // the press
  frame();  // the release: the click
  EXPECT_EQ(state.open_row, std::optional<size_t>(2));
  EXPECT_FALSE(find_text(drawn_texts(), step3)) << "this frame still follows the state before the click";
  frame();
  auto texts = drawn_texts();
  ASSERT_TRUE(find_text(texts, step3));
  ASSERT_TRUE(find_text(texts, "folder: C:\\Program Files\\Microsoft Office"));
  // The row below moved down by the open row's items.
  const auto* shortcuts = find_text(texts, "Shortcuts");
  ASSERT_TRUE(shortcuts);
  EXPECT_NEAR(shortcuts->centre_y(), row_centre(3) + 18 + 8 + 19 + 8, 1.0f);

  w.window.click(500, shortcuts->centre_y());
  frame();
  frame();
  frame();
  EXPECT_EQ(state.open_row, std::optional<size_t>(3));
  texts = drawn_texts();
  EXPECT_FALSE(find_text(texts, step3));
  EXPECT_TRUE(find_text(texts, step4));
  EXPECT_TRUE(find_text(texts, "shortcut: Excel.lnk"));

  w.window.click(500, row_centre(3));
  frame();
  frame();
  EXPECT_FALSE(state.open_row);
}

TEST_F(StepList, ARunShowsTheSpinnerTicksWithAStrikeThroughWarningsAndCrosses) {
  RunState run;
  run.plan = preview.plan;
  run.outcomes = {StepItems{{normal("program", "winword.exe")}, 0},
                  std::nullopt,
                  StepItems{{failed("folder", "C:\\x — in use")}, 0},
                  std::nullopt};
  run.current_step = 1;
  const auto titles = [&](size_t i) { return step_title(run.plan[i], ProductFamily::Office); };
  frame(step_list_inputs(run));
  EXPECT_TRUE(w.window.core().frame_due(w.window.now())) << "the spinner keeps the window painting";
  auto texts = drawn_texts();
  const auto* running = find_text(texts, titles(1));
  ASSERT_TRUE(running);
  EXPECT_EQ(running->colour, rgb(0xD7263D));
  const auto* done = find_text(texts, titles(0));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->colour, rgb(0x4A545D));
  EXPECT_NE(done->font, running->font) << "the running title is semibold";
  const float mx = area.left + 14;
  EXPECT_FALSE(text_near(texts, "1", mx, row_centre(0))) << "the finished row shows its tick";
  EXPECT_FALSE(text_near(texts, "2", mx, row_centre(1))) << "the running row shows its spinner";
  EXPECT_TRUE(text_near(texts, "4", mx, row_centre(3))) << "a row that has not run keeps its number";
  const Rect tick = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0x146C3C)));
  EXPECT_NEAR((tick.top + tick.bottom) / 2, row_centre(0), 1.5f);
  EXPECT_NEAR((tick.left + tick.right) / 2, mx, 1.5f);
  EXPECT_TRUE(find_text(texts, "failed: 1"));
  // The warning mark of the row with a failure.
  const Rect warning = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0x6B4500)));
  EXPECT_NEAR((warning.top + warning.bottom) / 2, row_centre(2), 1.5f);

  // The finished row was struck at once (its animation starts where it
  // is); a row that finishes now is crossed out over 0.4 s.
  const auto strike = [&](size_t row) {
    float right = 0;
    for (const ImDrawVert& v : testing::of_colour(testing::shape_vertices(), rgb(0x4A545D))) {
      if (std::fabs(v.pos.y - (row_centre(row) + 1)) < 1.6f && v.pos.x > area.left + 30 && v.pos.x < area.right - 40) {
        right = std::max(right, v.pos.x);
      }
    }
    return right;
  };
  EXPECT_NEAR(strike(0), done->right, 1.5f);
  run.outcomes[1] = StepItems{{normal("entry", "Office 16")}, 0};
  run.current_step = 2;
  frame(step_list_inputs(run));
  w.window.advance(0.2);
  frame(step_list_inputs(run));
  texts = drawn_texts();
  const auto* now_done = find_text(texts, titles(1));
  ASSERT_TRUE(now_done);
  const float half = strike(1) - now_done->left;
  EXPECT_NEAR(half, (now_done->right - now_done->left) / 2, 2.0f);
  w.window.advance(0.3);
  frame(step_list_inputs(run));
  EXPECT_NEAR(strike(1), find_text(drawn_texts(), titles(1))->right, 1.5f);

  // A stopped run: the failed row gets the accent cross and an accent title.
  run.outcome = RunOutcome::StoppedWaiting;
  frame(step_list_inputs(run));
  texts = drawn_texts();
  const auto* stopped = find_text(texts, titles(2));
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->colour, rgb(0xD7263D));
  EXPECT_TRUE(testing::of_colour(testing::shape_vertices(), rgb(0x6B4500)).empty()) << "no warning mark now";
}

TEST_F(StepList, TheDarkThemesColours) {
  w.dark = true;
  RunState run;
  run.plan = preview.plan;
  run.outcomes = {StepItems{{normal("program", "winword.exe")}, 0}, std::nullopt,
                  StepItems{{failed("folder", "C:\\x — in use")}, 0}, std::nullopt};
  run.current_step = 1;
  frame(step_list_inputs(run));
  const auto texts = drawn_texts();
  EXPECT_EQ(find_text(texts, step_title(run.plan[0], ProductFamily::Office))->colour, rgb(0xB3BCC4));
  EXPECT_EQ(find_text(texts, step_title(run.plan[1], ProductFamily::Office))->colour, rgb(0xFFB3BD));
  EXPECT_EQ(find_text(texts, step_title(run.plan[3], ProductFamily::Office))->colour, rgb(0xEEF1F3));
  EXPECT_EQ(find_text(texts, "failed: 1")->colour, rgb(0xFFB3BD));
  const auto shapes = testing::shape_vertices();
  EXPECT_FALSE(testing::of_colour(shapes, rgb(0x8CE0AC)).empty()) << "the tick";
  EXPECT_FALSE(testing::of_colour(shapes, rgb(0xF5D48A)).empty()) << "the warning mark";
  EXPECT_FALSE(testing::of_colour(shapes, rgb(0x454C54)).empty()) << "the separators";
}

TEST_F(StepList, TheLargestPreviewLaysOutOnlyTheLinesInView) {
  constexpr size_t kItems = 20000;
  StepItems big;
  for (size_t i = 0; i < kItems; ++i) big.items.push_back(normal("value", "HKCR\\.ext" + std::to_string(i)));
  preview.step_items[3] = big;
  state.open_row = 3;
  float height = 0;
  const auto run = [&](std::optional<float> scroll) {
    w.frame([&](Ui& ui) {
      if (scroll) ImGui::SetNextWindowScroll({0, *scroll});
      ui.begin_scroll_area(ui.id_of("big"), area);
      const float top = ui.cursor().y;
      draw_step_list(ui, step_list_inputs(ProductFamily::Office, preview), state);
      height = ui.cursor().y - top;
      ui.end_scroll_area();
    });
  };
  run(std::nullopt);
  run(std::nullopt);
  // Every line takes its height, painted or not.
  EXPECT_FLOAT_EQ(height, 4 * 40 + (18 + 8) + 19.0f * kItems + 8);
  const auto count_lines = [] {
    size_t n = 0;
    for (const auto& t : drawn_texts()) n += t.text.starts_with("value: ");
    return n;
  };
  EXPECT_LE(count_lines(), static_cast<size_t>(area.height() / 19) + 2);
  EXPECT_GT(count_lines(), 0u);
  run(1e9f);  // to the end
  run(std::nullopt);
  EXPECT_TRUE(find_text(drawn_texts(), "value: HKCR\\.ext" + std::to_string(kItems - 1)));
  EXPECT_LE(count_lines(), static_cast<size_t>(area.height() / 19) + 2);
}

TEST_F(StepList, EachTargetKeepsItsOwnScrollPosition) {
  StepItems many;
  for (int i = 0; i < 200; ++i) many.items.push_back(normal("key", "K" + std::to_string(i)));
  preview.step_items[3] = many;
  state.open_row = 3;
  const auto list_top = [&](ProductFamily target) {
    w.frame([&](Ui& ui) { scroll_step_list(ui, area, step_list_inputs(target, preview), state); });
    const auto texts = drawn_texts();
    const auto* first = find_text(texts, "1");
    return first ? first->centre_y() : -1e9f;
  };
  list_top(ProductFamily::Office);
  list_top(ProductFamily::Office);  // the area knows how far it can scroll from its second frame
  w.window.move_to(600, 300);
  w.window.wheel(-10);
  list_top(ProductFamily::Office);

  EXPECT_EQ(list_top(ProductFamily::Office), -1e9f) << "scrolled: the first row is out of view";
  EXPECT_NEAR(list_top(ProductFamily::Visio), row_centre(0), 1.0f);
  EXPECT_EQ(list_top(ProductFamily::Office), -1e9f);
}

}  // namespace
}  // namespace zv::gui
