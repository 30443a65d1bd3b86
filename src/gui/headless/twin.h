// The headless twin of the window: the same core and the same application
// frames as the real window, with no window. A test (or the screenshot tool)
// creates the application through it, scripts the pointer, the wheel and the
// keys, drives frames on a virtual clock, waits for the workers' repaint
// requests without sleeping, reads what the frame asked of the window and
// the accessibility records, and renders frames to PNG files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gui/headless/renderer.h"
#include "gui/shell.h"

namespace zv::gui {

class HeadlessWindow {
 public:
  struct Options {
    float width = 1000, height = 700;  // logical points
    float pixel_scale = 1.0f;
    double start_time = 1.0;  // the virtual clock's first reading
    // How far the clock moves after each frame of `run_until`, as a display's
    // refresh would space them.
    double frame_interval = 1.0 / 60.0;
  };

  explicit HeadlessWindow(Options options);
  ~HeadlessWindow();
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  // Creates the application as the shell would; false (and `error()` says
  // why) when the creator fails.
  bool create(const AppCreator& creator);
  const std::string& error() const { return error_; }
  App* app() { return app_.get(); }
  Core& core() { return core_; }

  // -- the clock -------------------------------------------------------------
  double now() const;
  void advance(double seconds);

  // -- input (logical points) ----------------------------------------------
  void move_to(float x, float y);
  void press(int button = 0);
  void release(int button = 0);
  // A move, a press and a release, all before the next frame.
  void click(float x, float y);
  void wheel(float notches_y);
  void key(Key key, bool shift = false);
  void leave();
  // The system's close request (the window's close box, Alt+F4).
  void request_close();
  void resize(float width, float height);
  void set_pixel_scale(float scale);

  // -- frames ------------------------------------------------------------------
  // Runs one frame now, whether or not one is due.
  WindowCommands frame();
  // Runs frames while they are due, up to `max_frames`; the clock does not
  // move. Returns the number run.
  int settle(int max_frames = 100);
  // Runs frames as the real window would until `done` holds: due frames at
  // once, each followed by one frame interval of the clock; otherwise the clock jumps to the next delayed repaint; otherwise it
  // waits (without sleeping, on the repaint requests of other threads) at
  // most `wait_seconds` of real time. False when `done` did not come.
  bool run_until(const std::function<bool()>& done, double wait_seconds = 120.0, int max_frames = 100000);
  // What the last frame asked of the window, and whether the window has
  // closed (a frame let a close go ahead).
  const WindowCommands& last_commands() const { return last_commands_; }
  bool closed() const { return closed_; }
  int frames_run() const { return frames_; }

  // -- what the window shows -------------------------------------------------
  std::vector<AccessRecord> access_records() const { return core_.access_records(); }
  // The texts written to the clipboard, oldest first.
  const std::vector<std::string>& clipboard() const;
  // Makes the next clipboard writes fail (or succeed again).
  void set_clipboard_fails(bool fails);
  // Renders the last frame's draw data (OpenGL 3 on Mesa through EGL, no
  // display needed) at the window's pixel size (logical size × pixel scale);
  // false with a reason in `error()` when rendering is not available or no
  // frame has run. The picture is opaque, as the window is.
  bool render(Image& out);
  // The same picture written as an RGB PNG file.
  bool screenshot(const std::string& png_path);

  class Platform;

 private:
  Options options_;
  std::unique_ptr<Platform> platform_;
  Core core_;
  std::unique_ptr<App> app_;
  std::string error_;
  WindowCommands last_commands_;
  bool closed_ = false;
  int frames_ = 0;
};

}  // namespace zv::gui
