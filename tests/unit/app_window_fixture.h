// The program's window on a simulated scenario machine, for one test: the
// headless twin with the application that create_app makes, the worker
// threads under the test's control, and what tests of the window ask of it
// (its state, its toolkit handle, waiting for the first check or the end of
// a run). Nothing waits by sleeping.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "gui/app.h"
#include "gui/headless/twin.h"
#include "scenario.h"
#include "sim_fixture.h"
#include "windows_fonts.h"
#include "worker_threads.h"

namespace zv::testing {

class AppWindowTest : public SimTest {
 protected:
  // The scenario machine with the fonts of a Windows machine.
  explicit AppWindowTest(std::string_view scenario = "c2r365") {
    load_scenario(m_, scenario);
    add_windows_fonts(m_);
  }

  // Creates the window (1000 x 700 points) and its application, whose first
  // check starts at once (held when `threads.hold(true)` came before).
  void open() {
    window = std::make_unique<gui::HeadlessWindow>(gui::HeadlessWindow::Options{});
    ASSERT_TRUE(window->create(gui::create_app)) << window->error();
  }
  // Opens the window and waits for the first check to end; a check changes
  // nothing on the machine.
  void open_and_check() {
    open();
    ASSERT_TRUE(until([&] { return check_arrived(); }));
    threads.wait_idle();
    window->settle();
    ASSERT_TRUE(changes().empty()) << changes().front();
  }

  gui::AppState& app() { return static_cast<gui::Application*>(window->app())->state(); }
  gui::RepaintHandle toolkit() { return window->core().repaint_handle(); }
  // Frames as the real window would run them until `done` holds.
  bool until(const std::function<bool()>& done) { return window->run_until(done, 60.0); }
  // The survey and all four previews are in.
  bool check_arrived() {
    if (!app().survey) return false;
    for (const auto& tile : app().tiles) {
      if (!tile) return false;
    }
    return true;
  }
  bool run_finished() { return app().run_finished(); }

  // Declared before the window, so that the window goes first and no worker
  // outlives the machine.
  WorkerThreads threads;
  std::unique_ptr<gui::HeadlessWindow> window;
};

}  // namespace zv::testing
