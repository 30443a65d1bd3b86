// The shared widgets through the headless twin with real fonts: text rows
// cut with "…", paragraphs with a fixed row height, the filled button's
// geometry, colours, hover fade and focus ring, the keyboard chain, the
// accessibility records, the spinner, notice cards and sections.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "gui/theme.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui_test_app.h"
#include "text/language.h"

namespace zv::gui {
namespace {

using testing::drawn_texts;
using testing::find_text;
using testing::TestWindow;

constexpr std::string_view kEllipsis = "…";

bool ends_with_ellipsis(std::string_view s) { return s.ends_with(kEllipsis); }

// A frame that paints one row and gives back its rectangle and the runs drawn.
struct PaintedRow {
  Rect rect;
  std::vector<testing::DrawnText> texts;
  Font font;
};
PaintedRow paint_row(TestWindow& w, std::string_view text, float max_width, float size = 13, bool semi = false) {
  PaintedRow out;
  w.frame([&](Ui& ui) {
    out.font = ui.font(semi ? FontFamily::Semi : FontFamily::Regular, size);
    out.rect = paint_text(ui, 40, 100, text, size, semi, rgb(0x14171A), max_width);
  });
  out.texts = drawn_texts();
  return out;
}

TEST(PaintText, CutsWithAnEllipsisAtAnyCharacterToTheWidth) {
  TestWindow w;
  const std::string path = "C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE";
  struct Case {
    std::string text;
    float max_width;
    bool cut;
    std::string starts;  // what the shown row begins with
  };
  const std::vector<Case> cases = {
      {"Hello", 200, false, "Hello"},
      {path, 120, true, "C:\\Program"},                 // one long word, cut inside it
      {"Відкрита програма тримає свої файли", 90, true, "Відкрита"},
      {"first line\nsecond line", 500, true, "first line"},  // more after a newline
      {"%s %n {} %d%%", 300, false, "%s %n {} %d%%"},        // drawn as text, not as a format
      {path, 5, true, ""},                                   // below 10: laid out at 10
      {path, -40, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " @ " + std::to_string(c.max_width));
    const PaintedRow row = paint_row(w, c.text, c.max_width);
    ASSERT_EQ(row.texts.size(), 1u);
    const std::string& shown = row.texts[0].text;
    EXPECT_EQ(ends_with_ellipsis(shown), c.cut) << shown;
    EXPECT_TRUE(shown.starts_with(c.starts)) << shown;
    const float limit = std::max(c.max_width, 10.0f);
    if (c.cut) {
      // The longest start that fits with its "…": one more character would not.
      const std::string kept = shown.substr(0, shown.size() - kEllipsis.size());
      EXPECT_TRUE(std::string_view(c.text).starts_with(kept));
      if (!kept.empty()) {
        EXPECT_LE(row.rect.width(), limit + 1e-3f);
      }
      const std::string first_line = c.text.substr(0, c.text.find('\n'));
      if (kept.size() < first_line.size()) {
        size_t next = kept.size() + 1;
        while (next < first_line.size() && (static_cast<unsigned char>(first_line[next]) & 0xC0) == 0x80) ++next;
        EXPECT_GT(text_width(row.font, first_line.substr(0, next)) + text_width(row.font, kEllipsis), limit);
      }
    } else {
      EXPECT_EQ(shown, c.text);
    }
    // The rectangle: left at x, centred on y, one row of the font high.
    EXPECT_FLOAT_EQ(row.rect.left, 40);
    EXPECT_FLOAT_EQ((row.rect.top + row.rect.bottom) / 2, 100);
    EXPECT_FLOAT_EQ(row.rect.height(), 13);
    EXPECT_NEAR(row.rect.width(), row.texts[0].right - row.texts[0].left, 0.01f);
  }
}

TEST(PaintText, AnEmptyTextPaintsNothingAndIsAZeroWideRowOnItsCentre) {
  TestWindow w;
  const PaintedRow row = paint_row(w, "", 200, 14.5f);
  EXPECT_TRUE(row.texts.empty());
  EXPECT_EQ(row.rect, (Rect{40, 100 - 7.25f, 40, 100 + 7.25f}));
}

TEST(PaintText, TheRowIsCentredOnYInEachFamily) {
  TestWindow w;
  for (bool semi : {false, true}) {
    const PaintedRow row = paint_row(w, "Office", 300, 18, semi);
    ASSERT_EQ(row.texts.size(), 1u);
    EXPECT_NEAR(row.texts[0].centre_y(), 100, 1.0f) << "the top is floored to a whole point";
    EXPECT_NEAR(row.texts[0].size, 18, 1e-3f);
  }
}

TEST(LabelText, RowsAreRoundOfSizeTimes145ApartWhateverTheFont) {
  TestWindow w;
  const std::string text =
      "The key lives in Windows licensing and survives removal. Otherwise a new version shows the old product "
      "as activated.\nSecond paragraph";
  struct Case {
    float size;
    float row;
  };
  for (const Case c : {Case{13, 19}, Case{14, 20}, Case{12, 17}, Case{12.5f, 18}}) {
    SCOPED_TRACE(c.size);
    TextLayout layout;
    w.frame([&](Ui& ui) {
      layout = label_text(ui, text, c.size, rgb(0x4A545D), 180);
      layout.paint(ui.painter(), {10, 20});
    });
    EXPECT_EQ(layout.row_height, c.row);
    ASSERT_GE(layout.rows.size(), 4u);
    EXPECT_FLOAT_EQ(layout.size.y, c.row * static_cast<float>(layout.rows.size()));
    for (const TextLayout::Row& r : layout.rows) EXPECT_LE(r.width, 180.0f);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), layout.rows.size());
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_NEAR(texts[i].top - texts[i - 1].top, c.row, 1.0f);
    EXPECT_EQ(texts.back().text, "Second paragraph") << "a newline starts a row";
    // Rows break between words and drop the blank they broke at.
    for (const auto& t : texts) EXPECT_FALSE(t.text.starts_with(" ")) << t.text;
  }
}

TEST(LabelText, AnEmptyTextIsOneRowAndALongWordIsCutWhereItMust) {
  TestWindow w;
  TextLayout empty, word;
  w.frame([&](Ui& ui) {
    empty = label_text(ui, "", 13, 0, 200);
    word = label_text(ui, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\ClickToRun", 13, 0, 120);
  });
  EXPECT_EQ(empty.rows.size(), 1u);
  EXPECT_FLOAT_EQ(empty.size.y, 19);
  ASSERT_GE(word.rows.size(), 3u);
  std::string joined;
  for (const auto& r : word.rows) {
    EXPECT_LE(r.width, 120.0f);
    joined += word.text.substr(r.begin, r.end - r.begin);
  }
  EXPECT_EQ(joined, word.text) << "nothing of the word is lost";
}

// -- the filled button -------------------------------------------------------

struct ButtonFrame {
  ButtonResult result;
  Response response;
  float label_width = 0;
};

class PrimaryButton : public ::testing::Test {
 protected:
  TestWindow w;
  ButtonFrame last;
  bool dark = false;
  std::string label = "Remove";
  int clicks = 0;

  void frame() {
    w.frame([&](Ui& ui) {
      last.label_width = text_width(ui.font(FontFamily::Semi, 14), label);
      last.result = primary_button(ui, 500, 100, "go", label, dark);
      clicks += last.result.clicked;
    });
  }
  // The opaque colours of the button's fill (its inner vertices).
  std::set<ImU32> fill_colours() {
    std::set<ImU32> out;
    for (const ImDrawVert& v : testing::shape_vertices()) {
      if ((v.col >> IM_COL32_A_SHIFT) == 255 && v.pos.x > 470 && v.pos.y > 85 && v.pos.y < 115) out.insert(v.col);
    }
    return out;
  }
};

TEST_F(PrimaryButton, GrowsLeftOfItsRightEdgeAndIs38High) {
  for (const std::string l : {"OK", "Remove", "A much longer label that grows the button"}) {
    label = l;
    frame();
    const float width = last.label_width + 36;
    EXPECT_FLOAT_EQ(last.result.left, 500 - width) << l;
    const Rect fill = testing::bounds(testing::shape_vertices());
    // The anti-aliased fill's fringe reaches half a point past the edge.
    EXPECT_NEAR(fill.left, 500 - width - 0.5f, 0.01f);
    EXPECT_NEAR(fill.right, 500.5f, 0.01f);
    EXPECT_NEAR(fill.top, 80.5f, 0.01f);
    EXPECT_NEAR(fill.bottom, 119.5f, 0.01f);
    const auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, l);
    EXPECT_EQ(texts[0].colour, rgb(0xFFFFFF));
    EXPECT_NEAR((texts[0].left + texts[0].right) / 2, 500 - width / 2, 1.0f) << "centred";
  }
}

TEST(ButtonFill, PressedIs80PercentAndHoverFadesUpTo14PercentTowardsWhite) {
  struct Case {
    uint32_t base;
    float hover;
    bool held;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {0xD7263D, 0, false, 0xD7263D},
      {0xD7263D, 0, true, 0xAC1E31},    // 215·0.8 = 172, 38·0.8 = 30.4, 61·0.8 = 48.8
      {0xD7263D, 1, true, 0xAC1E31},    // held wins over a full hover
      {0xD7263D, 1, false, 0xDD4458},   // 215·0.86 + 35.7 = 220.6, 68.38, 88.16
      {0xD7263D, 0.5f, false, 0xDA354B},
      {0x343A40, 1, false, 0x50565B},
      {0x343A40, 0, true, 0x2A2E33},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(button_fill(rgb(c.base), c.hover, c.held), rgb(c.expected))
        << std::hex << c.base << " hover " << c.hover << " held " << c.held;
  }
}

TEST_F(PrimaryButton, PaintsItsFillForRestHoverAndPressAndFadesBack) {
  frame();
  EXPECT_EQ(fill_colours(), std::set<ImU32>{rgb(0xD7263D)});
  w.window.move_to(480, 100);
  frame();  // hovered: the fade starts
  w.window.advance(1.0);
  frame();
  EXPECT_EQ(fill_colours(), std::set<ImU32>{button_fill(rgb(0xD7263D), 1, false)});
  w.window.press();
  frame();
  EXPECT_EQ(fill_colours(), std::set<ImU32>{button_fill(rgb(0xD7263D), 1, true)});
  w.window.release();
  frame();
  EXPECT_EQ(clicks, 1);
  w.window.move_to(10, 10);
  w.window.advance(1.0 / 60);
  frame();
  const std::set<ImU32> fading = fill_colours();
  ASSERT_EQ(fading.size(), 1u);
  EXPECT_NE(*fading.begin(), rgb(0xD7263D)) << "the fade runs back over the animation time";
  EXPECT_NE(*fading.begin(), button_fill(rgb(0xD7263D), 1, false));
  w.window.advance(1.0);
  frame();
  EXPECT_EQ(fill_colours(), std::set<ImU32>{rgb(0xD7263D)});
  dark = true;
  frame();
  EXPECT_EQ(fill_colours(), std::set<ImU32>{rgb(0x343A40)});
}

// -- keyboard focus -------------------------------------------------------------

TEST(FocusChain, TabShowsTheRingWithoutHoverAndEnterOrSpaceClick) {
  TestWindow w;
  ButtonResult a, b;
  int clicks_a = 0, clicks_b = 0;
  const auto frame = [&] {
    w.frame([&](Ui& ui) {
      a = primary_button(ui, 300, 100, "a", "First", false);
      b = primary_button(ui, 300, 200, "b", "Second", true);
      clicks_a += a.clicked;
      clicks_b += b.clicked;
    });
  };
  const ImU32 ring = rgb(0x1D4FA0);
  const auto ring_box = [&] { return testing::bounds(testing::of_colour(testing::shape_vertices(), ring)); };
  frame();
  EXPECT_TRUE(testing::of_colour(testing::shape_vertices(), ring).empty());

  w.window.key(Key::Tab);
  frame();
  Rect box = ring_box();
  // Around the first button grown by 3, its 2-point stroke outside that edge:
  // the line's centre 4 out, its textured anti-aliased band reaching 2 further.
  EXPECT_NEAR(box.top, 81 - 6, 0.01f);
  EXPECT_NEAR(box.bottom, 119 + 6, 0.01f);
  EXPECT_NEAR(box.right, 300 + 6, 0.01f);
  {
    std::set<ImU32> fills;
    for (const ImDrawVert& v : testing::shape_vertices()) {
      if ((v.col >> IM_COL32_A_SHIFT) == 255 && v.col != ring) fills.insert(v.col);
    }
    EXPECT_EQ(fills, (std::set<ImU32>{rgb(0xD7263D), rgb(0x343A40)})) << "no hover change";
  }

  w.window.key(Key::Tab);
  frame();
  box = ring_box();
  EXPECT_NEAR(box.top, 181 - 6, 0.01f) << "the ring moved to the second button";
  w.window.key(Key::Space);
  frame();
  EXPECT_EQ(clicks_b, 1);
  w.window.key(Key::Tab, true);
  frame();
  EXPECT_NEAR(ring_box().top, 81 - 6, 0.01f);
  w.window.key(Key::Enter);
  frame();
  EXPECT_EQ(clicks_a, 1);
  EXPECT_EQ(clicks_b, 1);

  w.dark = true;
  frame();
  EXPECT_FALSE(testing::of_colour(testing::shape_vertices(), rgb(0x9FC2F5)).empty()) << "the dark theme's ring";
  EXPECT_TRUE(testing::of_colour(testing::shape_vertices(), ring).empty());
}

TEST(ClickArea, ShowsThePointingHandWhileHoveredAndIsAButtonNamedByItsLabel) {
  TestWindow w;
  Response r;
  const auto frame = [&] {
    w.frame([&](Ui& ui) {
      r = click_area(ui, {100, 100, 200, 140}, "tile0", "Office");
      click_area(ui, {100, 150, 200, 190}, "tile1", "Visio");
    });
  };
  frame();
  w.window.move_to(150, 120);
  frame();
  EXPECT_TRUE(r.hovered);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  w.window.move_to(20, 20);
  frame();
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);
  const auto records = w.window.access_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].role, AccessRole::Button);
  EXPECT_EQ(records[0].name, "Office");
  EXPECT_EQ(records[0].rect, (Rect{100, 100, 200, 140}));
  EXPECT_TRUE(records[0].focusable);
  EXPECT_EQ(records[1].name, "Visio");
}

// -- spinner, notice cards and sections -------------------------------------------

TEST(Spinner, StartsAtTimeTimes45RadiansAndRunsClockwiseOver42) {
  TestWindow w;
  struct Case {
    double time;
  };
  for (double time : {0.0, 1.0, 2.5}) {
    SCOPED_TRACE(time);
    const auto v = testing::painted(w, [&](ImDrawList& dl) { draw_spinner(dl, 100, 100, 20, time, rgb(0x4A545D)); });
    ASSERT_FALSE(v.empty());
    const double start = time * 4.5;
    // Every vertex lies near the arc from the start angle to 4.2 radians on
    // (y down, so clockwise on the screen); the rest of the circle is empty.
    bool near_start = false, near_end = false;
    for (const ImDrawVert& p : v) {
      const double dx = p.pos.x - 100, dy = p.pos.y - 100;
      EXPECT_NEAR(std::hypot(dx, dy), 20, 2.5);
      double a = std::atan2(dy, dx) - start;
      a = std::fmod(std::fmod(a, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
      EXPECT_TRUE(a < 4.2 + 0.1 || a > 2 * M_PI - 0.1) << a;
      near_start = near_start || a < 0.05 || a > 2 * M_PI - 0.05;
      near_end = near_end || std::fabs(a - 4.2) < 0.05;
    }
    EXPECT_TRUE(near_start);
    EXPECT_TRUE(near_end);
  }
  EXPECT_TRUE(testing::painted(w, [](ImDrawList& dl) { draw_spinner(dl, 100, 100, 0, 0, rgb(0)); }).empty());
  EXPECT_TRUE(testing::painted(w, [](ImDrawList& dl) { draw_spinner(dl, 100, 100, NAN, 0, rgb(0)); }).empty());
}

TEST(NoticeCard, AnEmptyTextIsA39HighCardAndTheNextElement8Below) {
  TestWindow w;
  float next = 0;
  w.frame([&](Ui& ui) { next = draw_notice_card(ui, 50, 60, 400, IconKind::Info, "", rgb(0x6B4500), rgb(0xFBEFD5)); });
  EXPECT_FLOAT_EQ(next, 60 + 39 + 8);
  const Rect card = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0xFBEFD5)));
  EXPECT_NEAR(card.top, 60.5f, 0.01f);
  EXPECT_NEAR(card.bottom, 98.5f, 0.01f);
  // The icon centred at (x + 22, y + 19), 20 wide.
  const Rect icon = testing::bounds(testing::of_colour(testing::shape_vertices(), rgb(0x6B4500)));
  EXPECT_NEAR((icon.left + icon.right) / 2, 72, 0.5f);
  EXPECT_NEAR((icon.top + icon.bottom) / 2, 79, 0.5f);
}

TEST(NoticeCard, TheTextWrapsLeftOfTheCardsEdgeAndGrowsIt) {
  TestWindow w;
  float next = 0;
  TextLayout expected;
  const std::string text = "A running program holds its files. Other Office programs keep running. Save your work first.";
  w.frame([&](Ui& ui) {
    expected = label_text(ui, text, 13, rgb(0xD7263D), 300 - 56);
    next = draw_notice_card(ui, 10, 10, 300, IconKind::Warning, text, rgb(0xD7263D), rgb(0xFFF0F0));
  });
  ASSERT_GE(expected.rows.size(), 2u);
  EXPECT_FLOAT_EQ(next, 10 + expected.size.y + 20 + 8);
  const auto texts = drawn_texts();
  ASSERT_EQ(texts.size(), expected.rows.size());
  EXPECT_NEAR(texts[0].left, 52, 1.0f);
  for (const auto& t : texts) EXPECT_LE(t.right, 10 + 42 + 244 + 0.01f);
}

TEST(Section, TitleThenParagraphInTheThemesTextColours) {
  TestWindow w;
  for (bool dark : {false, true}) {
    w.dark = dark;
    float next = 0;
    TextLayout paragraph;
    w.frame([&](Ui& ui) {
      paragraph = label_text(ui, "Licence and notices of the components", 13, 0, 300);
      next = draw_section(ui, {20, 40, 320, 400}, "About", "Licence and notices of the components");
    });
    EXPECT_FLOAT_EQ(next, 40 + 30 + paragraph.size.y + 10);
    const auto texts = drawn_texts();
    const auto* title = find_text(texts, "About");
    const auto* body = find_text(texts, "Licence and notices of the components");
    ASSERT_TRUE(title && body);
    EXPECT_EQ(title->colour, dark ? rgb(0xEEF1F3) : rgb(0x14171A));
    EXPECT_EQ(body->colour, dark ? rgb(0xB3BCC4) : rgb(0x4A545D));
    EXPECT_NEAR(title->size, 21, 1e-3f);
    EXPECT_NEAR(title->centre_y(), 53, 1.0f);
  }
}

}  // namespace
}  // namespace zv::gui
