// Times the window on large realistic simulated machines
// (scripts/large-machine.py): from the window's opening to the arrival of
// the fourth preview (the check thread's survey and four dry runs, with the
// frames that take their messages in), with the seam calls made meanwhile
// (the window's fonts read with them) in all and per key or file of the
// machine, and then the CPU time of the application's frame with all four
// previews present, alone and with the toolkit's frame around it.
//
//   build/bench/window_bench [scale...]     (default scales: 1 4)
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "call_counts.h"
#include "gui/app.h"
#include "gui/headless/twin.h"
#include "large_machine.h"
#include "os/sim/machine.h"
#include "windows_fonts.h"
#include "worker_threads.h"

namespace {

using namespace zv;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The application with a stopwatch around its frame.
class TimedApp : public gui::App {
 public:
  explicit TimedApp(std::unique_ptr<gui::App> app) : app_(std::move(app)) {}
  void update(gui::Ui& ui) override {
    const double start = thread_cpu_seconds();
    app_->update(ui);
    cpu_seconds += thread_cpu_seconds() - start;
  }
  gui::AppState& state() { return static_cast<gui::Application&>(*app_).state(); }
  double cpu_seconds = 0;

 private:
  std::unique_ptr<gui::App> app_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1, 4};
  constexpr int kFrames = 2000;
  std::printf("%-6s %8s %12s %12s %16s %16s\n", "scale", "entries", "items", "open->4 ms", "app frame us",
              "whole frame us");
  for (int scale : scales) {
    sim::Machine machine;
    testing::build_large_machine(machine, scale);
    testing::add_windows_fonts(machine);
    const sim::Machine::Census census = machine.census();
    machine.clear_call_counts();
    sim::SimInstall install(machine);
    testing::WorkerThreads threads;
    gui::HeadlessWindow window({});
    TimedApp* timed = nullptr;

    const auto start = std::chrono::steady_clock::now();
    window.create([&](gui::Toolkit& toolkit) {
      gui::Created created = gui::create_app(toolkit);
      auto app = std::make_unique<TimedApp>(std::move(created.app));
      timed = app.get();
      return gui::Created{std::move(app), {}};
    });
    gui::AppState& state = timed->state();
    const bool arrived = window.run_until([&] {
      for (const auto& tile : state.tiles) {
        if (!tile) return false;
      }
      return state.survey.has_value();
    });
    const double open_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    threads.wait_idle();
    const testing::CallKinds calls = testing::calls_of(machine);
    if (!arrived) {
      std::fprintf(stderr, "the previews did not arrive\n");
      return 1;
    }
    size_t items = 0;
    for (const auto& tile : state.tiles) {
      for (const StepItems& step : tile->step_items) items += step.items.size();
    }

    window.settle();
    timed->cpu_seconds = 0;
    const double whole_start = thread_cpu_seconds();
    for (int i = 0; i < kFrames; ++i) window.frame();
    const double whole = thread_cpu_seconds() - whole_start;
    std::printf("%-6d %8d %12zu %12.1f %16.2f %16.2f\n", scale, 2000 * scale, items, open_ms,
                timed->cpu_seconds * 1e6 / kFrames, whole * 1e6 / kFrames);
    std::printf("  calls of the opening and the check (%llu keys, %llu files)\n  %s\n  %s\n  %s\n",
                static_cast<unsigned long long>(census.keys), static_cast<unsigned long long>(census.files),
                testing::call_header().c_str(), testing::call_row(calls).c_str(),
                testing::call_row_per_unit(calls, census).c_str());
    if (!machine.changes().empty()) {
      std::fprintf(stderr, "the check changed the machine\n");
      return 1;
    }
  }
  return 0;
}
