// Icons, logos and illustrations: they stay inside their grid at every size
// the views use, use the fixed colours of their form, and draw nothing for a
// size that is 0, negative or not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "gui/art/art.h"
#include "gui/theme.h"
#include "gui_test_app.h"

namespace zv::gui {
namespace {

using testing::painted;
using testing::TestWindow;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::set<ImU32> opaque_colours(const std::vector<ImDrawVert>& v) {
  std::set<ImU32> out;
  for (const ImDrawVert& p : v) {
    if ((p.col >> IM_COL32_A_SHIFT) == 255) out.insert(p.col);
  }
  return out;
}

void expect_inside(const std::vector<ImDrawVert>& v, const Rect& box) {
  ASSERT_FALSE(v.empty());
  for (const ImDrawVert& p : v) {
    ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
    ASSERT_TRUE(box.expanded(0.01f).contains(p.pos))
        << p.pos.x << ", " << p.pos.y << " outside " << box.left << ", " << box.top << " – " << box.right << ", "
        << box.bottom;
  }
}

TEST(Art, DegenerateSizesDrawNothing) {
  TestWindow w;
  for (float size : {0.0f, -1.0f, -24.0f, kNan, kInf}) {
    for (int k = 0; k < kIconKinds; ++k) {
      EXPECT_TRUE(painted(w, [&](ImDrawList& dl) { draw_icon(dl, 50, 50, size, IconKind(k), rgb(0)); }).empty())
          << "icon " << k << " size " << size;
    }
  }
  for (float height : {0.0f, -0.5f, -64.0f, kNan}) {
    for (int f = 0; f < 4; ++f) {
      for (int form = 0; form < 3; ++form) {
        const Rect box{10, 10, 60, 10 + height};
        EXPECT_TRUE(painted(w, [&](ImDrawList& dl) { draw_product_logo(dl, box, LogoFamily(f), LogoForm(form)); })
                        .empty())
            << "logo " << f << " form " << form << " height " << height;
      }
    }
  }
  for (float width : {0.0f, -3.0f, kNan}) {
    for (int k = 0; k < kIllustrationKinds; ++k) {
      const Rect box{10, 10, 10 + width, 50};
      EXPECT_TRUE(painted(w, [&](ImDrawList& dl) { draw_illustration(dl, box, IllustrationKind(k)); }).empty())
          << "illustration " << k << " width " << width;
    }
  }
  // A position that is not a number draws nothing either.
  EXPECT_TRUE(painted(w, [&](ImDrawList& dl) { draw_icon(dl, kNan, 50, 17, IconKind::Close, rgb(0)); }).empty());
}

TEST(Art, IconsStayInTheirSquareInTheGivenColourAtEverySizeTheViewsUse) {
  TestWindow w;
  for (float size : {15.0f, 17.0f, 20.0f, 24.0f, 48.0f}) {
    for (int k = 0; k < kIconKinds; ++k) {
      SCOPED_TRACE(::testing::Message() << "icon " << k << " size " << size);
      const auto v = painted(w, [&](ImDrawList& dl) { draw_icon(dl, 100, 80, size, IconKind(k), rgb(0x4A545D)); });
      // The drawing lies within the grid's 24 units (strokes are inside
      // 3..21), with a stroke's anti-aliased band around it.
      expect_inside(v, Rect{100 - size / 2, 80 - size / 2, 100 + size / 2, 80 + size / 2});
      EXPECT_EQ(opaque_colours(v), std::set<ImU32>{rgb(0x4A545D)});
    }
  }
}

TEST(Art, ChevronsPointTheirWay) {
  TestWindow w;
  const auto down = painted(w, [](ImDrawList& dl) { draw_icon(dl, 0, 0, 24, IconKind::ChevronDown, rgb(0)); });
  const auto up = painted(w, [](ImDrawList& dl) { draw_icon(dl, 0, 0, 24, IconKind::ChevronUp, rgb(0)); });
  // The tip is at x = 0: below the ends for ChevronDown, above them for Up.
  const auto tip_y = [](const std::vector<ImDrawVert>& v) {
    float sum = 0;
    int n = 0;
    for (const ImDrawVert& p : v) {
      if (std::fabs(p.pos.x) < 0.5f) sum += p.pos.y, ++n;
    }
    return sum / static_cast<float>(n);
  };
  EXPECT_GT(tip_y(down), 0);
  EXPECT_LT(tip_y(up), 0);
}

TEST(Art, LogosSpanTheirGridFromTheRectanglesCornerWhateverItsWidth) {
  TestWindow w;
  for (float width : {50.0f, 10.0f, 300.0f}) {
    // A 64-point rectangle gives u = 1: the page spans (3, 3)–(47, 61).
    const auto v = painted(
        w, [&](ImDrawList& dl) { draw_product_logo(dl, {100, 200, 100 + width, 264}, LogoFamily::Office, LogoForm::Coloured); });
    const Rect page = testing::bounds(testing::of_colour(v, rgb(0xFFFFFF)));
    // The fill's opaque core ends half a point inside the edge, where its
    // anti-aliased fringe begins.
    EXPECT_NEAR(page.left, 103 + 0.5f, 0.01f);
    EXPECT_NEAR(page.top, 203 + 0.5f, 0.01f);
    EXPECT_NEAR(page.right, 147 - 0.5f, 0.01f);
    EXPECT_NEAR(page.bottom, 261 - 0.5f, 0.01f);
  }
  for (float height : {32.0f, 64.0f, 81.5f, 84.0f}) {
    for (int f = 0; f < 4; ++f) {
      for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(::testing::Message() << "logo " << f << " form " << form << " height " << height);
        const float u = height / 64;
        const auto v = painted(w, [&](ImDrawList& dl) {
          draw_product_logo(dl, {20, 30, 20 + 50 * u, 30 + height}, LogoFamily(f), LogoForm(form));
        });
        // Everything is on the 50 × 64 grid, outlines included.
        expect_inside(v, Rect{20, 30, 20 + 50 * u, 30 + 64 * u});
      }
    }
  }
}

TEST(Art, LogoFormsUseTheirFixedColours) {
  TestWindow w;
  const ImU32 office = rgb(0xC8452D), visio = rgb(0x2F5FB3), project = rgb(0x2B7A3F), grey = rgb(0x8A949D),
              red = rgb(0xD7263D), amber = rgb(0xD9A23A), torn = rgb(0xA36A00), lines = rgb(0xAAB3BB),
              grid = rgb(0xD5DBE0), white = rgb(0xFFFFFF);
  struct Case {
    LogoFamily family;
    LogoForm form;
    std::set<ImU32> colours;
  };
  const std::vector<Case> cases = {
      {LogoFamily::Office, LogoForm::Coloured, {white, office, lines}},
      {LogoFamily::Office, LogoForm::Grey, {white, grey, lines}},
      {LogoFamily::Office, LogoForm::Gone, {white, torn, amber, lines}},
      {LogoFamily::Visio, LogoForm::Coloured, {white, visio}},
      {LogoFamily::Visio, LogoForm::Grey, {white, grey}},
      {LogoFamily::Visio, LogoForm::Gone, {white, torn, amber}},
      {LogoFamily::Project, LogoForm::Coloured, {white, project, grid}},
      {LogoFamily::Project, LogoForm::Grey, {white, grey, grid}},
      {LogoFamily::Project, LogoForm::Gone, {white, torn, amber}},
      {LogoFamily::Everything, LogoForm::Coloured, {white, office, visio, project, red}},
      {LogoFamily::Everything, LogoForm::Grey, {white, grey}},
  };
  for (const Case& c : cases) {
    // The same in both themes.
    for (bool dark : {false, true}) {
      w.dark = dark;
      const auto v = painted(w, [&](ImDrawList& dl) { draw_product_logo(dl, {0, 0, 50, 64}, c.family, c.form); });
      EXPECT_EQ(opaque_colours(v), c.colours) << "logo " << int(c.family) << " form " << int(c.form) << " dark " << dark;
    }
  }
}

TEST(Art, TheGoneFormOfEverythingIsItsColouredForm) {
  TestWindow w;
  const auto draw = [&](LogoForm form) {
    return painted(w, [&](ImDrawList& dl) { draw_product_logo(dl, {5, 5, 55, 69}, LogoFamily::Everything, form); });
  };
  const auto coloured = draw(LogoForm::Coloured);
  const auto gone = draw(LogoForm::Gone);
  ASSERT_EQ(coloured.size(), gone.size());
  for (size_t i = 0; i < coloured.size(); ++i) {
    EXPECT_EQ(coloured[i].pos.x, gone[i].pos.x);
    EXPECT_EQ(coloured[i].pos.y, gone[i].pos.y);
    EXPECT_EQ(coloured[i].col, gone[i].col);
  }
}

TEST(Art, TheGoneFormKeepsAboveItsTear) {
  TestWindow w;
  for (int f = 0; f < 3; ++f) {
    const auto v = painted(w, [&](ImDrawList& dl) { draw_product_logo(dl, {0, 0, 50, 64}, LogoFamily(f), LogoForm::Gone); });
    // The lowest point of the zigzag is at 43; the outline's mitred join
    // there reaches a little below it. Nothing of the page's lower part.
    EXPECT_LT(testing::bounds(v).bottom, 47.0f) << f;
  }
}

TEST(Art, IllustrationsStayOnTheirGridInFixedColours) {
  TestWindow w;
  const std::set<ImU32> palette = {rgb(0xFFFFFF), rgb(0x14171A), rgb(0xD7263D), rgb(0xAAB3BB), rgb(0x8C1426)};
  for (float width : {40.0f, 56.0f, 72.0f}) {
    for (int k = 0; k < kIllustrationKinds; ++k) {
      SCOPED_TRACE(::testing::Message() << "illustration " << k << " width " << width);
      const float u = width / 40;
      // The bottom edge is not used: a flat rectangle draws the same.
      const auto v = painted(w, [&](ImDrawList& dl) { draw_illustration(dl, {300, 100, 300 + width, 101}, IllustrationKind(k)); });
      // The ribbon of the certificate reaches the grid's bottom (38 of 40).
      expect_inside(v, Rect{300, 100, 300 + 40 * u, 100 + 40 * u});
      const std::set<ImU32> used = opaque_colours(v);
      for (ImU32 c : used) EXPECT_TRUE(palette.count(c)) << std::hex << c;
      EXPECT_TRUE(used.count(rgb(0xD7263D))) << "every picture has its red part";
    }
  }
}

}  // namespace
}  // namespace zv::gui
