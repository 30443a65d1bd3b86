// Times a frame of the program's window with the component notices open at
// their middle (About, Components, "Full text"), beside the same window on
// the Components cards and on its main view. Each figure is the CPU time of
// the window's whole frame on the headless twin (the application's frame in
// the toolkit's, no rendering), averaged over many frames; the notices are
// split into lines again in every frame and only the rows in view are laid
// out.
//
//   build/bench/about_bench
#include <imgui_internal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpu_clock.h"
#include "gui/about/content.h"
#include "gui/app.h"
#include "gui/headless/twin.h"
#include "gui/views/about_view.h"
#include "os/sim/machine.h"
#include "scenario.h"
#include "windows_fonts.h"
#include "worker_threads.h"

namespace {

using namespace zv;

constexpr int kFrames = 500;

double frame_us(gui::HeadlessWindow& window) {
  for (int i = 0; i < 5; ++i) window.frame();
  const double start = testing::thread_cpu_seconds();
  for (int i = 0; i < kFrames; ++i) window.frame();
  return (testing::thread_cpu_seconds() - start) * 1e6 / kFrames;
}

// The scroll area whose content is taller than any other: the notices'.
const ImGuiWindow* tallest_area() {
  const ImGuiWindow* tallest = nullptr;
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
    if (!tallest || w->ContentSize.y > tallest->ContentSize.y) tallest = w;
  }
  return tallest;
}

}  // namespace

int main() {
  sim::Machine machine;
  testing::load_scenario(machine, "c2r365");
  testing::add_windows_fonts(machine);
  sim::SimInstall install(machine);
  testing::WorkerThreads threads;
  gui::HeadlessWindow window({});
  if (!window.create(gui::create_app)) {
    std::fprintf(stderr, "the window cannot be created: %s\n", window.error().c_str());
    return 1;
  }
  gui::AppState& app = static_cast<gui::Application*>(window.app())->state();
  window.run_until([&] {
    for (const auto& tile : app.tiles) {
      if (!tile) return false;
    }
    return app.survey.has_value();
  });
  threads.wait_idle();
  app.theme_picked = true;  // no theme reading among the timed frames
  window.move_to(10, 690);

  const std::string_view notices = gui::about::notices_text();
  const size_t lines = gui::notice_lines(notices, 0, 0, [](size_t, std::string_view) {});
  std::printf("notices: %zu bytes, %zu lines\n", notices.size(), lines);
  std::printf("%-34s %10s\n", "view", "frame us");
  std::printf("%-34s %10.1f\n", "main view (preview of Office)", frame_us(window));

  app.view = gui::AppView::About;
  app.about_tab = gui::AboutTab::Components;
  std::printf("%-34s %10.1f\n", "About, Components cards", frame_us(window));

  app.view = gui::AppView::AboutFullText;
  window.frame();
  window.frame();
  // To the middle with the wheel: 65 points a notch (five rows of the
  // default 13-point font), the rows 16 high.
  window.move_to(650, 350);
  window.wheel(-static_cast<float>(lines) * 16 / 2 / 65);
  window.frame();
  window.move_to(10, 690);
  window.frame();
  const ImGuiWindow* area = tallest_area();
  const double at = area && area->ScrollMax.y > 0 ? area->Scroll.y / area->ScrollMax.y : 0;
  const double middle = frame_us(window);
  std::printf("%-34s %10.1f   (scrolled to %.0f %% of the way)\n", "About, notices at their middle", middle, at * 100);

  window.move_to(650, 350);
  window.wheel(1e6f);
  window.frame();
  window.move_to(10, 690);
  std::printf("%-34s %10.1f\n", "About, notices at their top", frame_us(window));
  return 0;
}
