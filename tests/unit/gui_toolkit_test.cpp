// The toolkit's core without a renderer: input kept as events, areas on top
// of each other, the keyboard focus chain, animations, close requests,
// repaints and the accessibility records.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "gui/headless/twin.h"
#include "gui/shell.h"

namespace zv::gui {
namespace {

class FakePlatform : public Platform {
 public:
  double now() override { return clock.load(); }
  float pixel_scale() override { return 1.0f; }
  void wake() override { ++wakes; }
  Texture create_texture(int, int, std::span<const uint8_t>) override { return {}; }
  ImDrawCallback premultiplied_blending() override { return nullptr; }
  bool set_clipboard_text(std::string_view text) override {
    clipboard = std::string(text);
    return true;
  }
  bool round_window_corners() override { return false; }

  std::atomic<double> clock{10.0};
  std::atomic<int> wakes{0};
  std::string clipboard;
};

// An application whose frame is a function of the test.
class ScriptedApp : public App {
 public:
  void update(Ui& ui) override {
    if (frame) frame(ui);
  }
  std::function<void(Ui&)> frame;
};

class ToolkitCore : public ::testing::Test {
 protected:
  FakePlatform platform;
  Core core{platform};
  ScriptedApp app;

  WindowCommands frame() { return core.run_frame(app, ImVec2(400, 300)); }
  void move(float x, float y) { core.push_input({.kind = InputEvent::Kind::PointerMove, .position = {x, y}}); }
  void button(bool down) { core.push_input({.kind = InputEvent::Kind::Button, .button = 0, .down = down}); }
  void key(Key k, bool shift = false) {
    core.push_input({.kind = InputEvent::Kind::Key, .down = true, .key = k, .shift = shift});
    core.push_input({.kind = InputEvent::Kind::Key, .down = false, .key = k, .shift = shift});
  }
};

TEST_F(ToolkitCore, AClickBetweenTwoFramesIsSeenAndNotLost) {
  int clicks = 0;
  bool pressed_seen = false;
  app.frame = [&](Ui& ui) {
    const Response r = ui.interact({10, 10, 110, 50}, ui.id_of("go"), Sense::Click);
    clicks += r.clicked;
    pressed_seen = pressed_seen || r.pressed;
  };
  frame();
  move(50, 30);
  button(true);
  button(false);
  frame();  // the press
  EXPECT_TRUE(core.frame_due(platform.now())) << "the release waits for a frame of its own";
  frame();  // the release
  EXPECT_TRUE(pressed_seen);
  EXPECT_EQ(clicks, 1);
  frame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitCore, APressThatEndsElsewhereIsNoClick) {
  int clicks = 0;
  app.frame = [&](Ui& ui) { clicks += ui.interact({10, 10, 110, 50}, ui.id_of("go"), Sense::Click).clicked; };
  frame();
  move(50, 30);
  button(true);
  frame();
  move(300, 200);
  button(false);
  frame();
  frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ToolkitCore, TheLaterOfTwoOverlappingAreasGetsTheHoverAndTheDrag) {
  Response button_r, zone_r;
  app.frame = [&](Ui& ui) {
    button_r = ui.interact({300, 0, 400, 34}, ui.id_of("close"), Sense::Click);
    zone_r = ui.interact({395, 0, 400, 300}, ui.id_of("resize", 3), Sense::Drag);
  };
  frame();
  move(397, 10);
  frame();
  EXPECT_FALSE(button_r.hovered);
  EXPECT_TRUE(zone_r.hovered);
  button(true);
  frame();
  EXPECT_TRUE(zone_r.drag_started);
  EXPECT_FALSE(button_r.pressed);
  frame();
  EXPECT_FALSE(zone_r.drag_started) << "a drag starts once";
  move(350, 10);
  button(false);
  frame();
  frame();
  EXPECT_TRUE(button_r.hovered);
  EXPECT_FALSE(button_r.clicked);
}

TEST_F(ToolkitCore, TabAndShiftTabMoveThroughTheClickAreasInTheirOrderAndEnterOrSpaceClick) {
  Response a, b, hover_only, c;
  int clicked_a = 0, clicked_c = 0;
  app.frame = [&](Ui& ui) {
    a = ui.interact({0, 0, 50, 20}, ui.id_of("a"), Sense::Click);
    hover_only = ui.interact({0, 30, 50, 50}, ui.id_of("h"), Sense::Hover);
    b = ui.interact({0, 60, 50, 80}, ui.id_of("b"), Sense::Click);
    c = ui.interact({0, 90, 50, 110}, ui.id_of("c"), Sense::Click);
    clicked_a += a.clicked;
    clicked_c += c.clicked;
  };
  frame();
  key(Key::Tab);
  frame();
  EXPECT_TRUE(a.has_focus);
  EXPECT_FALSE(a.hovered) << "the ring needs no pointer";
  key(Key::Tab);
  frame();
  EXPECT_TRUE(b.has_focus);
  EXPECT_FALSE(hover_only.has_focus);
  key(Key::Tab);
  key(Key::Tab);
  frame();
  EXPECT_TRUE(a.has_focus) << "the chain wraps around";
  key(Key::Tab, true);
  frame();
  EXPECT_TRUE(c.has_focus);
  key(Key::Space);
  frame();
  EXPECT_EQ(clicked_c, 1);
  key(Key::Tab, true);
  key(Key::Tab, true);
  key(Key::Enter);
  frame();
  EXPECT_EQ(clicked_a, 1);
  EXPECT_EQ(clicked_c, 1);
}

TEST_F(ToolkitCore, APointerPressTakesTheFocusAwayAndAVanishedAreaLosesIt) {
  bool show_b = true;
  Response a, b;
  app.frame = [&](Ui& ui) {
    a = ui.interact({0, 0, 50, 20}, ui.id_of("a"), Sense::Click);
    if (show_b) b = ui.interact({0, 60, 50, 80}, ui.id_of("b"), Sense::Click);
  };
  frame();
  key(Key::Tab);
  frame();
  ASSERT_TRUE(a.has_focus);
  move(300, 200);
  button(true);
  button(false);
  frame();
  frame();
  EXPECT_FALSE(a.has_focus);
  key(Key::Tab);
  key(Key::Tab);
  frame();
  ASSERT_TRUE(b.has_focus);
  show_b = false;
  frame();
  show_b = true;
  frame();
  EXPECT_FALSE(b.has_focus);
}

TEST_F(ToolkitCore, ACloseIsDecidedByTheFrameAfterItsRequest) {
  bool refuse = false;
  bool seen = false;
  bool ask = false;
  app.frame = [&](Ui& ui) {
    seen = ui.close_requested();
    if (seen && refuse) ui.cancel_close();
    if (ask) ui.close();
    ask = false;
  };
  EXPECT_FALSE(frame().close);
  core.request_close();
  refuse = true;
  EXPECT_FALSE(frame().close);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(frame().close);
  EXPECT_FALSE(seen) << "a refused request is gone";
  ask = true;
  EXPECT_FALSE(frame().close) << "the frame's own close waits for the next frame";
  refuse = false;
  EXPECT_TRUE(core.frame_due(platform.now()));
  EXPECT_TRUE(frame().close);
}

TEST_F(ToolkitCore, ABooleanAnimationMovesLinearlyOverItsTimeAndAsksForFrames) {
  bool on = false;
  float value = -1;
  app.frame = [&](Ui& ui) { value = ui.animate_bool_with_time(ui.id_of("lamp"), on, 0.2f); };
  frame();
  EXPECT_EQ(value, 0.0f) << "a new animation starts where its value is";
  on = true;
  platform.clock = platform.clock + 0.05;
  frame();
  EXPECT_NEAR(value, 0.25f, 1e-4);
  EXPECT_TRUE(core.frame_due(platform.now()));
  platform.clock = platform.clock + 0.1;
  frame();
  EXPECT_NEAR(value, 0.75f, 1e-4);
  platform.clock = platform.clock + 0.5;
  frame();
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(core.frame_due(platform.now()));
}

TEST_F(ToolkitCore, RepaintsComeFromAnyThreadAndDoNothingAfterTheWindowIsGone) {
  app.frame = [](Ui&) {};
  frame();
  EXPECT_FALSE(core.frame_due(platform.now()));
  RepaintHandle handle = core.repaint_handle();
  std::thread([handle] { handle.repaint(); }).join();
  EXPECT_TRUE(core.frame_due(platform.now()));
  frame();
  handle.repaint_after(0.25);
  EXPECT_FALSE(core.frame_due(platform.now()));
  ASSERT_TRUE(core.next_frame_time().has_value());
  EXPECT_DOUBLE_EQ(*core.next_frame_time(), platform.now() + 0.25);
  platform.clock = platform.clock + 0.25;
  EXPECT_TRUE(core.frame_due(platform.now()));

  auto window = std::make_unique<Core>(platform);
  RepaintHandle orphan = window->repaint_handle();
  window.reset();
  const int wakes = platform.wakes;
  orphan.repaint();
  orphan.repaint_after(1.0);
  EXPECT_EQ(platform.wakes, wakes);
}

TEST_F(ToolkitCore, TheAccessibilityRecordsAreTheLastFramesDescribedAreas) {
  std::string label = "Close";
  app.frame = [&](Ui& ui) {
    const Response close = ui.interact({366, 0, 400, 34}, ui.id_of("close"), Sense::Click);
    ui.describe(close, AccessRole::Button, label);
    const Response row = ui.interact({0, 40, 300, 59}, ui.id_of("row"), Sense::Hover);
    ui.describe(row, AccessRole::Text, "folder: C:\\Program Files\\Microsoft Office", "C:\\Program Files\\Microsoft Office");
  };
  frame();
  std::vector<AccessRecord> records = core.access_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Close");
  EXPECT_EQ(records[0].role, AccessRole::Button);
  EXPECT_TRUE(records[0].focusable);
  EXPECT_EQ(records[0].rect, (Rect{366, 0, 400, 34}));
  EXPECT_FALSE(records[1].focusable);
  EXPECT_EQ(records[1].help, "C:\\Program Files\\Microsoft Office");
  const AreaId id = records[0].id;
  label = "Закрити";
  frame();
  records = core.access_records();
  EXPECT_EQ(records[0].name, "Закрити");
  EXPECT_EQ(records[0].id, id) << "the same area keeps its identity";
}

}  // namespace
}  // namespace zv::gui

namespace zv::gui {
namespace {

// The twin runs the same core: a scripted click reaches the frame, a repaint
// from another thread brings a frame without the test sleeping, and a
// delayed repaint moves the virtual clock instead of waiting for it.
TEST(HeadlessTwin, DrivesFramesFromScriptedInputOtherThreadsAndTheClock) {
  HeadlessWindow window({.width = 400, .height = 300});
  auto app = std::make_unique<ScriptedApp>();
  ScriptedApp& scripted = *app;
  ASSERT_TRUE(window.create([&](Toolkit&) { return Created{std::move(app), {}}; }));
  int clicks = 0;
  std::atomic<bool> message{false};
  bool seen_message = false;
  double toast_until = 0;
  scripted.frame = [&](Ui& ui) {
    clicks += ui.interact({10, 10, 110, 50}, ui.id_of("go"), Sense::Click).clicked;
    seen_message = seen_message || message;
    if (toast_until > 0 && ui.time() <= toast_until) ui.repaint_after(0.25);
  };
  window.frame();
  window.click(50, 30);
  ASSERT_TRUE(window.run_until([&] { return clicks == 1; }));

  RepaintHandle handle = window.core().repaint_handle();
  std::thread worker([&, handle] {
    message = true;
    handle.repaint();
  });
  ASSERT_TRUE(window.run_until([&] { return seen_message; }, 30.0));
  worker.join();

  const double start = window.now();
  toast_until = start + 5.0;
  window.frame();
  ASSERT_TRUE(window.run_until([&] { return window.now() > toast_until; }));
  EXPECT_LT(window.now() - start, 5.5) << "the clock follows the delayed repaints";
}

}  // namespace
}  // namespace zv::gui
