// Times a frame of the window with the largest step list open: the preview
// of Everything on the large simulated machines (the step with the most
// items open), and a preview of 100,000 items in one step, each scrolled to
// its top, its middle and its end, beside the same list with its rows
// closed. Each figure is the CPU time of the window's whole frame on the
// headless twin (title bar, tiles and list, with the toolkit's frame around
// them, no rendering), averaged over many frames.
//
//   build/bench/step_list_bench [scale...]     (default scales: 1 4 16)
// Scale 1 is 2,000 uninstall entries and 20,000 files below the Office folders.
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cpu_clock.h"
#include "gui/art/mark.h"
#include "gui/fonts.h"
#include "gui/headless/twin.h"
#include "gui/theme.h"
#include "gui/views/views.h"
#include "gui/widgets/step_list.h"
#include "gui/workers.h"
#include "large_machine.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sim/machine.h"
#include "windows_fonts.h"

namespace {

using namespace zv;

using testing::thread_cpu_seconds;

// The window's left side and the step list where the main panel holds it.
class ListApp : public gui::App {
 public:
  void update(gui::Ui& ui) override {
    const gui::Rect w = ui.window_rect();
    ui.painter().AddRectFilled(w.min(), w.max(), gui::palette::window_background());
    gui::draw_title_bar(state, ui);
    gui::draw_tiles(state, ui);
    if (scroll) ImGui::SetNextWindowScroll({0, *scroll});
    const gui::CheckResult& preview = *state.tiles[3];
    gui::scroll_step_list(ui, gui::main_panel(w), gui::step_list_inputs(ProductFamily::Everything, preview),
                          state.step_list_state);
  }
  gui::AppState state;
  std::optional<float> scroll;
};

gui::CheckResult everything_preview() {
  const MachineContext machine = build_machine_context();
  const SurveyResult survey = survey_products(machine);
  const std::atomic<bool> cancel{false};
  EngineContext ctx{{}, machine, survey, cancel, ProductFamily::Everything, true, false};
  std::vector<StepItems> items;
  run_engine(ctx, &items, [](void* sink, EngineEvent event) {
    gui::collect_step_items(*static_cast<std::vector<StepItems>*>(sink), std::move(event));
  });
  return {plan_steps(ctx), std::move(items)};
}

// Prints one line of figures for a preview: the frame's CPU time with the
// largest step closed, and open at the top, the middle and the end.
void measure(const char* what, gui::CheckResult preview) {
  size_t largest = 0, total = 0;
  for (size_t i = 0; i < preview.step_items.size(); ++i) {
    total += preview.step_items[i].items.size();
    if (preview.step_items[i].items.size() > preview.step_items[largest].items.size()) largest = i;
  }
  const size_t in_largest = preview.step_items.empty() ? 0 : preview.step_items[largest].items.size();

  gui::HeadlessWindow window({});
  ListApp* app = nullptr;
  window.create([&](gui::Toolkit& toolkit) -> gui::Created {
    if (std::optional<std::string> error = gui::install_program_fonts(toolkit)) return {nullptr, *error};
    gui::apply_theme(toolkit, false);
    auto made = std::make_unique<ListApp>();
    made->state.logo_texture = gui::upload_mark(toolkit);
    made->state.survey = SurveyResult{};
    made->state.selected = ProductFamily::Everything;
    made->state.tiles[3] = std::move(preview);
    app = made.get();
    return {std::move(made), {}};
  });
  if (!app) {
    std::fprintf(stderr, "the window cannot be created: %s\n", window.error().c_str());
    std::exit(1);
  }

  constexpr int kFrames = 300;
  const auto time_frames = [&](std::optional<size_t> open, std::optional<float> scroll) {
    app->state.step_list_state.open_row = open;
    app->scroll = scroll;
    for (int i = 0; i < 3; ++i) window.frame();  // the area learns its content and takes the scroll
    app->scroll.reset();
    const double start = thread_cpu_seconds();
    for (int i = 0; i < kFrames; ++i) window.frame();
    return (thread_cpu_seconds() - start) * 1e6 / kFrames;
  };
  const float content = 40.0f * static_cast<float>(app->state.tiles[3]->plan.size()) + 19.0f * static_cast<float>(in_largest);
  const double closed = time_frames(std::nullopt, 0.0f);
  const double top = time_frames(largest, 0.0f);
  const double middle = time_frames(largest, content / 2);
  const double end = time_frames(largest, 1e9f);
  std::printf("%-26s %8zu %10zu %12.1f %12.1f %12.1f %12.1f\n", what, total, in_largest, closed, top, middle, end);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1, 4, 16};
  std::printf("%-26s %8s %10s %12s %12s %12s %12s\n", "preview", "items", "in step", "closed us", "top us",
              "middle us", "end us");
  for (int scale : scales) {
    sim::Machine machine;
    testing::build_large_machine(machine, scale);
    testing::add_windows_fonts(machine);
    sim::SimInstall install(machine);
    measure(("large machine, scale " + std::to_string(scale)).c_str(), everything_preview());
  }
  {
    sim::Machine machine;
    testing::add_windows_fonts(machine);
    sim::SimInstall install(machine);
    gui::CheckResult synthetic;
    synthetic.plan = {StepId::CloseProgramsAndServices, StepId::FileAssociations, StepId::Shortcuts};
    synthetic.step_items.resize(3);
    for (int i = 0; i < 100'000; ++i) {
      synthetic.step_items[1].items.push_back(
          {"HKEY_CLASSES_ROOT\\Office.Class." + std::to_string(i) + "\\shell\\Open\\command", "key", ItemKind::Normal});
    }
    measure("100,000 items in one step", std::move(synthetic));
  }
  return 0;
}
