// Times the window's work on the headless twin, on the demo machine's fonts:
// the bake of the font atlas (and its size), the CPU time of one frame at
// 1000 × 700 points at pixel scales 1 and 2 (the program's window as it
// stands, and a frame full of text rows as the step list draws them), and
// the time llvmpipe takes to draw a frame into a picture.
//
//   build/bench/render_bench [frames]      (default 200 frames per figure)
#include <imgui_internal.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "gui/app.h"
#include "gui/fonts.h"
#include "gui/headless/twin.h"
#include "gui/theme.h"
#include "os/sim/machine.h"
#include "scenario.h"
#include "windows_fonts.h"
#include "worker_threads.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Rows of item text as a long step list shows them: 28 rows of 12-point
// paths with a semibold title every seventh row.
class TextRows : public gui::App {
 public:
  void update(gui::Ui& ui) override {
    ImDrawList& p = ui.painter();
    const gui::Rect w = ui.window_rect();
    p.AddRectFilled(w.min(), w.max(), gui::palette::window_background());
    const gui::Font regular = ui.font(gui::FontFamily::Regular, 12);
    const gui::Font semi = ui.font(gui::FontFamily::Semi, 14.5f);
    for (int i = 0; i < 28; ++i) {
      const float y = 84 + 19.0f * static_cast<float>(i);
      if (i % 7 == 0) {
        const char* title = "Office-Ordner und Office-Registrierung — Папки Office";
        p.AddText(semi.face, semi.size, {352, y}, gui::palette::primary_text(), title);
      } else {
        const std::string row = "folder: C:\\Program Files\\Microsoft Office\\root\\Office16\\ADDINS\\Item " +
                                std::to_string(i) + " — Доступ заборонено (os error 5)";
        p.AddText(regular.face, regular.size, {366, y}, gui::palette::primary_text(), row.data(),
                  row.data() + row.size());
      }
    }
  }
};

gui::Created create_rows(gui::Toolkit& toolkit) {
  if (std::optional<std::string> error = gui::install_program_fonts(toolkit)) return {nullptr, *error};
  gui::apply_theme(toolkit, false);
  return {std::make_unique<TextRows>(), {}};
}

void bake(float scale, int repeats) {
  gui::HeadlessWindow window({.pixel_scale = scale});
  std::variant<gui::FontDefinitions, std::string> fonts = gui::load_program_fonts();
  if (!std::holds_alternative<gui::FontDefinitions>(fonts)) {
    std::printf("no fonts: %s\n", std::get<std::string>(fonts).c_str());
    std::exit(1);
  }
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    window.core().install_fonts(std::get<gui::FontDefinitions>(fonts));
    const Clock::time_point start = Clock::now();
    window.core().build_fonts(scale);
    best = std::min(best, seconds_since(start));
  }
  ImFontAtlas& atlas = *window.core().imgui_context()->IO.Fonts;
  int glyphs = 0;
  for (ImFont* font : atlas.Fonts) glyphs += font->Glyphs.Size;
  const double texels = static_cast<double>(atlas.TexWidth) * atlas.TexHeight;
  std::printf("atlas at %gx: %d faces, %d glyphs, %d x %d texels (%.1f MB as one channel, %.1f MB as RGBA), "
              "bake %.1f ms (best of %d)\n",
              static_cast<double>(scale), atlas.Fonts.Size, glyphs, atlas.TexWidth, atlas.TexHeight, texels / 1e6,
              texels * 4 / 1e6, best * 1e3, repeats);
}

void frames(const char* what, const gui::AppCreator& creator, float scale, int count) {
  gui::HeadlessWindow window({.pixel_scale = scale});
  if (!window.create(creator)) {
    std::printf("%s: %s\n", what, window.error().c_str());
    std::exit(1);
  }
  window.frame();  // the atlas is baked here
  window.move_to(500, 300);
  const double cpu = thread_cpu_seconds();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    window.advance(1.0 / 60);
    window.frame();
  }
  const double per_frame_cpu = (thread_cpu_seconds() - cpu) / count;
  const double per_frame_wall = seconds_since(start) / count;
  ImGui::SetCurrentContext(window.core().imgui_context());
  const int vertices = ImGui::GetDrawData()->TotalVtxCount;

  gui::Image image;
  const Clock::time_point render_start = Clock::now();
  const bool first = window.render(image);
  const double first_render = seconds_since(render_start);
  double render = 0;
  constexpr int kRenders = 10;
  if (first) {
    const Clock::time_point again = Clock::now();
    for (int i = 0; i < kRenders; ++i) window.render(image);
    render = seconds_since(again) / kRenders;
  }
  std::printf("%-18s at %gx (%d x %d px): frame %.3f ms CPU (%.3f ms wall), %d vertices; ", what,
              static_cast<double>(scale), static_cast<int>(1000 * scale), static_cast<int>(700 * scale),
              per_frame_cpu * 1e3, per_frame_wall * 1e3, vertices);
  if (first) {
    std::printf("picture %.1f ms (first, with GL set-up and uploads: %.1f ms)\n", render * 1e3, first_render * 1e3);
  } else {
    std::printf("no picture: %s\n", window.error().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  sim::Machine machine;
  testing::load_scenario(machine, "c2r365");
  testing::add_windows_fonts(machine);
  sim::SimInstall install(machine);
  // The program window's checks end before the machine goes.
  testing::WorkerThreads threads;
  std::printf("fonts: the demo machine's C:\\windows\\Fonts (tests/support/windows-fonts.txt)\n");
  for (float scale : {1.0f, 2.0f}) bake(scale, 5);
  for (float scale : {1.0f, 2.0f}) {
    frames("program window", gui::create_app, scale, count);
    frames("28 rows of text", create_rows, scale, count);
  }
  return 0;
}
