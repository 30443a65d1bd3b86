// What the window's tests share: an application whose frame is a function
// of the test, fonts with real glyphs (those of the test machines' fonts
// folder, tests/support/windows-fonts.txt), and a reader of the last frame's draw data that
// gives back the texts drawn (decoded from their glyph quads) and the
// vertices of the shapes.
#pragma once

#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/headless/twin.h"
#include "gui/shell.h"
#include "gui/toolkit.h"

namespace zv::testing {

// An application whose frame is a function of the test.
class FrameApp : public gui::App {
 public:
  void update(gui::Ui& ui) override {
    if (frame) frame(ui);
  }
  std::function<void(gui::Ui&)> frame;
};

// The program's families from the test machines' font files: "regular"
// from arial.ttf, "semi" and "bold" from arialbd.ttf, "symbols" after each.
gui::FontDefinitions test_fonts();

// A headless window with the test fonts running a FrameApp, in the light
// theme unless `dark` is set (applied at the start of the next frame; the
// window leaves the process in the light theme when it goes).
struct TestWindow {
  explicit TestWindow(gui::HeadlessWindow::Options options = {});
  ~TestWindow();
  gui::HeadlessWindow window;
  FrameApp* app = nullptr;
  bool dark = false;
  // Sets the frame function and runs one frame.
  gui::WindowCommands frame(std::function<void(gui::Ui&)> f);
  gui::WindowCommands frame();

 private:
  std::function<void(gui::Ui&)> frame_;
};

// A text run of the last frame: glyphs drawn one after another on one row,
// in one colour, with the spaces between them restored.
struct DrawnText {
  std::string text;
  float left = 0, top = 0, right = 0;  // pen positions; top is the row's top
  float size = 0;                      // the size it was drawn at
  ImU32 colour = 0;
  const ImFont* font = nullptr;
  float bottom() const { return top + size; }
  float centre_y() const { return top + size / 2; }
};
std::vector<DrawnText> drawn_texts();
// The first run whose text equals `text`, or null.
const DrawnText* find_text(const std::vector<DrawnText>& texts, std::string_view text);

// Every vertex of the last frame that is not part of a glyph.
std::vector<ImDrawVert> shape_vertices();
// Every vertex (glyphs included) of the last frame.
std::vector<ImDrawVert> all_vertices();
// The vertices of one colour (alpha included), and their bounding box.
std::vector<ImDrawVert> of_colour(const std::vector<ImDrawVert>& vertices, ImU32 colour);
gui::Rect bounds(const std::vector<ImDrawVert>& vertices);

// The vertices a painter call adds: runs `paint` on the window's painter in
// a frame of `window` and gives back what it added.
std::vector<ImDrawVert> painted(TestWindow& window, const std::function<void(ImDrawList&)>& paint);

}  // namespace zv::testing
