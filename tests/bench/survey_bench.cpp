// Times the product survey and a dry run of each target on large realistic
// simulated machines of growing size (scripts/large-machine.py), and prints
// beside each time the seam calls it made by kind, in all and per key (the
// registry's calls) or per file (the folder listings and attribute reads) of
// the machine, so that a cost that does not grow linearly, or a key read
// more often than once, shows at a glance. The counts are deterministic: they
// are the measure; the times show what they cost here. The last row is the
// window's whole check: the survey and the four dry runs of one check
// series, which share their reads.
//
//   build/bench/survey_bench [scale...]     (default scales: 1 2 4)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "call_counts.h"
#include "engine/front_door.h"
#include "engine/run.h"
#include "large_machine.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sim/machine.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

// The calls of each step of a run, taken at its start and end events.
struct StepCalls {
  sim::Machine* machine = nullptr;
  const StepPlan* plan = nullptr;
  testing::CallKinds at_start;
  std::vector<std::pair<StepId, testing::CallKinds>> steps;
};

void record_step(void* sink, EngineEvent event) {
  auto& calls = *static_cast<StepCalls*>(sink);
  const testing::CallKinds now = testing::calls_of(*calls.machine);
  if (!event.outcome) {
    calls.at_start = now;
  } else {
    calls.steps.emplace_back((*calls.plan)[event.index], now - calls.at_start);
  }
}

void ignore_event(void*, EngineEvent) {}

void print_steps(const StepCalls& calls) {
  for (const auto& [step, kinds] : calls.steps) {
    std::printf("  step %-4d %9s %s\n", static_cast<int>(step), "", testing::call_row(kinds).c_str());
  }
}

// Runs `work`, then prints its time and calls.
template <class F>
void measure(sim::Machine& machine, const sim::Machine::Census& census, const char* name, F&& work) {
  machine.clear_call_counts();
  const auto start = Clock::now();
  work();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const testing::CallKinds calls = testing::calls_of(machine);
  std::printf("%-11s %9.1f %s\n", name, ms, testing::call_row(calls).c_str());
  std::printf("%-11s %9s %s\n", "  per unit", "", testing::call_row_per_unit(calls, census).c_str());
}

const char* target_name(ProductFamily target) {
  switch (target) {
    case ProductFamily::Office: return "office";
    case ProductFamily::Visio: return "visio";
    case ProductFamily::Project: return "project";
    case ProductFamily::Everything: break;
  }
  return "everything";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1, 2, 4};
  for (int scale : scales) {
    sim::Machine machine;
    testing::build_large_machine(machine, scale);
    const sim::Machine::Census census = machine.census();
    std::printf("scale %d: %llu keys, %llu values, %llu files, %llu folders\n", scale,
                static_cast<unsigned long long>(census.keys), static_cast<unsigned long long>(census.values),
                static_cast<unsigned long long>(census.files), static_cast<unsigned long long>(census.folders));
    std::printf("%-11s %9s %s\n", "run", "ms", testing::call_header().c_str());
    sim::SimInstall install(machine);
    const MachineContext ctx = build_machine_context();
    SurveyResult survey;
    measure(machine, census, "survey", [&] { survey = survey_products(ctx); });
    const std::atomic<bool> cancel{false};
    for (ProductFamily target :
         {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project, ProductFamily::Everything}) {
      StepCalls steps;
      steps.machine = &machine;
      EngineContext engine{{}, ctx, survey, cancel, target, true, false};
      const StepPlan plan = plan_steps(engine);
      steps.plan = &plan;
      measure(machine, census, target_name(target), [&] { run_engine(engine, &steps, record_step); });
      if (scale == scales.front()) print_steps(steps);
    }
    // The window's check: survey and four dry runs in one series, sharing
    // their reads.
    measure(machine, census, "series", [&] {
      CheckSeries series;
      for (ProductFamily target :
           {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project, ProductFamily::Everything}) {
        series.dry_run(target, false, nullptr, ignore_event);
      }
    });
    if (!machine.changes().empty()) {
      std::fprintf(stderr, "a dry run changed the machine\n");
      return 1;
    }
    std::printf("\n");
  }
  return 0;
}
