// The theme: the current account's app theme preference, the visuals that
// apply_theme writes, and the logo texture "mark".
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gui/art/mark.h"
#include "gui/art/window_icon.h"
#include "gui/headless/twin.h"
#include "gui/theme.h"
#include "sim_fixture.h"
#include "os/sys_registry.h"

namespace zv::gui {
namespace {

constexpr const char* kPersonalize = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

struct PreferenceCase {
  const char* what;
  std::optional<uint32_t> type;  // absent: no value
  std::vector<uint8_t> data;
  bool dark;
};

class ThemePreference : public testing::SimTest, public ::testing::WithParamInterface<PreferenceCase> {};

TEST_P(ThemePreference, OnlyAFourByteDwordOfZeroIsDark) {
  const PreferenceCase& c = GetParam();
  m_.create_key(sim::Root::CurrentUser, kPersonalize);
  if (c.type) m_.set_value(sim::Root::CurrentUser, kPersonalize, "AppsUseLightTheme", *c.type, c.data);
  EXPECT_EQ(system_prefers_dark(), c.dark);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.open_handles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ThemePreference,
    ::testing::Values(PreferenceCase{"dword_0", sys::reg::dword, {0, 0, 0, 0}, true},
                      PreferenceCase{"dword_1", sys::reg::dword, {1, 0, 0, 0}, false},
                      // Little-endian: these bytes are 0x01000000, not 0.
                      PreferenceCase{"dword_high_byte", sys::reg::dword, {0, 0, 0, 1}, false},
                      PreferenceCase{"big_endian_0", sys::reg::dword_big_endian, {0, 0, 0, 0}, true},
                      PreferenceCase{"big_endian_1", sys::reg::dword_big_endian, {0, 0, 0, 1}, false},
                      PreferenceCase{"string_0", sys::reg::sz, {'0', 0, 0, 0}, false},
                      PreferenceCase{"binary_zeros", sys::reg::binary, {0, 0, 0, 0}, false},
                      PreferenceCase{"three_bytes", sys::reg::dword, {0, 0, 0}, false},
                      PreferenceCase{"eight_bytes", sys::reg::dword, {0, 0, 0, 0, 0, 0, 0, 0}, false},
                      PreferenceCase{"qword_0", sys::reg::qword, {0, 0, 0, 0, 0, 0, 0, 0}, false},
                      PreferenceCase{"long_dword", sys::reg::dword, std::vector<uint8_t>(64, 0), false},
                      PreferenceCase{"no_value", std::nullopt, {}, false}),
    [](const ::testing::TestParamInfo<PreferenceCase>& param_info) { return std::string(param_info.param.what); });

class ThemeKey : public testing::SimTest {};

TEST_F(ThemeKey, WithoutTheKeyOrItsReadTheWindowIsLight) {
  EXPECT_FALSE(system_prefers_dark()) << "no key";
  // The preference of another hive does not count: the program's own
  // account decides.
  m_.set_dword(sim::Root::LocalMachine, kPersonalize, "AppsUseLightTheme", 0);
  EXPECT_FALSE(system_prefers_dark());
  m_.set_dword(sim::Root::CurrentUser, kPersonalize, "AppsUseLightTheme", 0);
  EXPECT_TRUE(system_prefers_dark());
  m_.add_fault({sim::Call::RegQueryValue, std::string("HKCU\\") + kPersonalize + "\\AppsUseLightTheme",
                sys::err::access_denied});
  EXPECT_FALSE(system_prefers_dark()) << "a failed read";
  m_.clear_faults();
  m_.add_fault({sim::Call::RegOpenKey, std::string("HKCU\\") + kPersonalize, sys::err::access_denied});
  EXPECT_FALSE(system_prefers_dark()) << "a key that cannot be opened";
  EXPECT_EQ(m_.open_handles(), 0u);
}

// -- apply_theme -----------------------------------------------------------------

ImU32 colour(const ImGuiStyle& style, ImGuiCol slot) { return ImGui::ColorConvertFloat4ToU32(style.Colors[slot]); }

TEST(ApplyTheme, WritesTheStockVisualsWithTheWindowsOwnColoursAndAsksForARepaint) {
  struct Case {
    bool dark;
    uint32_t text, field, popup, panel;
  };
  struct Nothing : App {
    void update(Ui&) override {}
  };
  HeadlessWindow window({});
  ASSERT_TRUE(window.create([](Toolkit&) { return Created{std::make_unique<Nothing>(), {}}; }));
  Toolkit toolkit(window.core());
  for (const Case& c : {Case{true, 0xEEF1F3, 0x292E33, 0x323840, 0x1F2327},
                        Case{false, 0x14171A, 0xF4F6F8, 0xFFFFFF, 0xE6EAEE}}) {
    window.frame();  // no repaint pending
    ASSERT_FALSE(window.core().frame_due(window.now()));
    apply_theme(toolkit, c.dark);
    EXPECT_EQ(current_theme(), c.dark ? Theme::Dark : Theme::Light);
    EXPECT_TRUE(window.core().frame_due(window.now())) << "a repaint shows the new look";

    const ImGuiStyle& style = toolkit.style();
    EXPECT_EQ(colour(style, ImGuiCol_Text), rgb(c.text));
    EXPECT_EQ(colour(style, ImGuiCol_TextSelectedBg), rgb(0xD7263D));
    EXPECT_EQ(colour(style, ImGuiCol_FrameBg), rgb(c.field));
    EXPECT_EQ(colour(style, ImGuiCol_PopupBg), rgb(c.popup));
    EXPECT_EQ(colour(style, ImGuiCol_WindowBg), rgb(c.panel));
    // Everything else is the stock look of that theme.
    ImGuiStyle stock;
    if (c.dark) {
      ImGui::StyleColorsDark(&stock);
    } else {
      ImGui::StyleColorsLight(&stock);
    }
    for (ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_ScrollbarGrab, ImGuiCol_Border, ImGuiCol_TextDisabled}) {
      EXPECT_EQ(colour(style, slot), colour(stock, slot)) << "slot " << slot;
    }
    // The palette of the painters follows the byte.
    EXPECT_EQ(palette::window_background(), rgb(c.panel));
  }
  // The style's sizes are the core's own, never a stock style's.
  EXPECT_EQ(toolkit.style().WindowPadding.x, 0.0f);
  EXPECT_EQ(toolkit.style().ItemSpacing.y, 0.0f);
  apply_theme(toolkit, false);
}

TEST(ApplyTheme, InAFrameItChangesTheStyleOfThatWindowAndTheNextFrameComes) {
  HeadlessWindow window({});
  struct Switch : App {
    bool done = false;
    void update(Ui& ui) override {
      if (!done) apply_theme(ui, true);
      done = true;
    }
  };
  ASSERT_TRUE(window.create([](Toolkit& toolkit) {
    apply_theme(toolkit, false);
    return Created{std::make_unique<Switch>(), {}};
  }));
  window.frame();
  EXPECT_EQ(current_theme(), Theme::Dark);
  EXPECT_TRUE(window.core().frame_due(window.now()));
  Toolkit toolkit(window.core());
  EXPECT_EQ(colour(toolkit.style(), ImGuiCol_Text), rgb(0xEEF1F3));
  apply_theme(toolkit, false);
}

// -- the mark --------------------------------------------------------------------

TEST(Mark, PremultipliesEachPixelRounded) {
  struct Case {
    uint8_t in[4], out[4];
  };
  const Case cases[] = {
      {{200, 100, 50, 128}, {100, 50, 25, 128}},
      {{200, 100, 50, 0}, {0, 0, 0, 0}},
      {{200, 100, 50, 255}, {200, 100, 50, 255}},
      {{255, 255, 255, 1}, {1, 1, 1, 1}},
      {{1, 2, 3, 127}, {0, 1, 1, 127}},
      {{255, 0, 128, 128}, {128, 0, 64, 128}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> out = premultiplied_rgba(c.in);
    EXPECT_EQ(out, std::vector<uint8_t>(std::begin(c.out), std::end(c.out)))
        << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << "," << int(c.in[3]);
  }
  // The integer form is exact: c × a / 255 rounded to the nearest integer
  // for every channel value and alpha.
  std::vector<uint8_t> all;
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) all.insert(all.end(), {uint8_t(c), uint8_t(c), uint8_t(c), uint8_t(a)});
  }
  const std::vector<uint8_t> out = premultiplied_rgba(all);
  for (size_t i = 0; i < all.size(); i += 4) {
    const int c = all[i], a = all[i + 3];
    ASSERT_EQ(out[i], static_cast<uint8_t>(std::floor(c * a / 255.0 + 0.5))) << "c " << c << " a " << a;
    ASSERT_EQ(out[i + 3], a);
  }
}

TEST(Mark, IsTheWindowIconPremultipliedAndUploadsAs128By128) {
  const std::vector<uint8_t> mark = mark_rgba();
  const auto& icon = window_icon_rgba();
  ASSERT_EQ(mark.size(), icon.size());
  size_t partly_transparent = 0;
  for (size_t i = 0; i < mark.size(); i += 4) {
    ASSERT_EQ(mark[i + 3], icon[i + 3]);
    for (size_t k = 0; k < 3; ++k) ASSERT_LE(mark[i + k], mark[i + 3]) << "a colour above its alpha";
    partly_transparent += icon[i + 3] > 0 && icon[i + 3] < 255;
  }
  EXPECT_GT(partly_transparent, 0u) << "the icon's edges are smooth, so the conversion matters";

  HeadlessWindow window({});
  Toolkit toolkit(window.core());
  const Texture texture = upload_mark(toolkit);
  EXPECT_NE(texture.id, nullptr);
  EXPECT_EQ(texture.width, 128);
  EXPECT_EQ(texture.height, 128);
}

}  // namespace
}  // namespace zv::gui
