#include "gui/headless/twin.h"

#include <imgui_internal.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "gui/headless/renderer.h"

namespace zv::gui {

class HeadlessWindow::Platform : public gui::Platform {
 public:
  Platform(double start, float scale) : clock_(start), scale_(scale) {}

  double now() override { return clock_.load(); }
  float pixel_scale() override { return scale_; }
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      ++wakes_;
    }
    woken_.notify_all();
  }
  Texture create_texture(int width, int height, std::span<const uint8_t> rgba) override {
    return {renderer.add_texture(width, height, rgba), width, height};
  }
  ImDrawCallback premultiplied_blending() override { return GlRenderer::premultiplied_blending(); }
  bool set_clipboard_text(std::string_view text) override {
    if (clipboard_fails_) return false;
    clipboard_.emplace_back(text);
    return true;
  }
  bool round_window_corners() override { return false; }

  void advance(double seconds) { clock_.store(clock_.load() + std::max(seconds, 0.0)); }
  void set_scale(float scale) { scale_ = scale; }

  // Waits until a wake after `seen` arrives or the real-time limit passes.
  bool wait_for_wake(uint64_t seen, double seconds) {
    std::unique_lock lock(mutex_);
    return woken_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return wakes_ != seen; });
  }
  uint64_t wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }

  std::vector<std::string> clipboard_;
  bool clipboard_fails_ = false;
  GlRenderer renderer;

 private:
  std::atomic<double> clock_;
  float scale_;
  std::mutex mutex_;
  std::condition_variable woken_;
  uint64_t wakes_ = 0;
};

HeadlessWindow::HeadlessWindow(Options options)
    : options_(options),
      platform_(std::make_unique<Platform>(options.start_time, options.pixel_scale)),
      core_(*platform_) {}

HeadlessWindow::~HeadlessWindow() { platform_->renderer.shut_down(core_.imgui_context()); }

bool HeadlessWindow::create(const AppCreator& creator) {
  Toolkit toolkit(core_);
  Created created = creator(toolkit);
  if (!created.app) {
    error_ = created.error;
    return false;
  }
  app_ = std::move(created.app);
  return true;
}

double HeadlessWindow::now() const { return platform_->now(); }
void HeadlessWindow::advance(double seconds) { platform_->advance(seconds); }

void HeadlessWindow::move_to(float x, float y) {
  core_.push_input({.kind = InputEvent::Kind::PointerMove, .position = {x, y}});
}
void HeadlessWindow::press(int button) {
  core_.push_input({.kind = InputEvent::Kind::Button, .button = button, .down = true});
}
void HeadlessWindow::release(int button) {
  core_.push_input({.kind = InputEvent::Kind::Button, .button = button, .down = false});
}
void HeadlessWindow::click(float x, float y) {
  move_to(x, y);
  press();
  release();
}
void HeadlessWindow::wheel(float notches_y) {
  core_.push_input({.kind = InputEvent::Kind::Wheel, .wheel = {0, notches_y}});
}
void HeadlessWindow::key(Key k, bool shift) {
  core_.push_input({.kind = InputEvent::Kind::Key, .down = true, .key = k, .shift = shift});
  core_.push_input({.kind = InputEvent::Kind::Key, .down = false, .key = k, .shift = shift});
}
void HeadlessWindow::leave() { core_.push_input({.kind = InputEvent::Kind::PointerLeave}); }
void HeadlessWindow::request_close() { core_.request_close(); }
void HeadlessWindow::resize(float width, float height) {
  options_.width = width;
  options_.height = height;
  platform_->wake();
}
void HeadlessWindow::set_pixel_scale(float scale) {
  options_.pixel_scale = scale;
  platform_->set_scale(scale);
  platform_->wake();
}

WindowCommands HeadlessWindow::frame() {
  if (core_.build_fonts(options_.pixel_scale)) {
    // A new atlas: drawn under the renderer's id, uploaded at the next picture.
    core_.imgui_context()->IO.Fonts->SetTexID(platform_->renderer.atlas_id());
    platform_->renderer.atlas_changed();
  }
  if (!app_ || closed_) return {};
  last_commands_ = core_.run_frame(*app_, ImVec2(options_.width, options_.height));
  ++frames_;
  if (last_commands_.close) closed_ = true;
  return last_commands_;
}

int HeadlessWindow::settle(int max_frames) {
  int n = 0;
  while (n < max_frames && !closed_ && core_.frame_due(now())) {
    frame();
    ++n;
  }
  return n;
}

bool HeadlessWindow::run_until(const std::function<bool()>& done, double wait_seconds, int max_frames) {
  for (int n = 0; n < max_frames; ++n) {
    if (done()) return true;
    if (closed_) return false;
    const uint64_t seen = platform_->wakes();
    const std::optional<double> next = core_.next_frame_time();
    if (next && *next <= now()) {
      frame();
      advance(options_.frame_interval);
      continue;
    }
    // Nothing due now: another thread may ask for a frame at any moment;
    // otherwise the clock moves on to the next delayed repaint.
    if (platform_->wait_for_wake(seen, next ? 0.0 : wait_seconds)) continue;
    if (!next) return done();
    advance(*next - now());
  }
  return done();
}

const std::vector<std::string>& HeadlessWindow::clipboard() const { return platform_->clipboard_; }
void HeadlessWindow::set_clipboard_fails(bool fails) { platform_->clipboard_fails_ = fails; }

bool HeadlessWindow::render(Image& out) { return platform_->renderer.render(core_.imgui_context(), out, error_); }

bool HeadlessWindow::screenshot(const std::string& png_path) {
  Image image;
  if (!render(image)) return false;
  std::vector<uint8_t> rgb;
  rgb.reserve(image.rgba.size() / 4 * 3);
  for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
  if (!stbi_write_png(png_path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3)) {
    error_ = "the PNG file cannot be written: " + png_path;
    return false;
  }
  return true;
}

}  // namespace zv::gui
