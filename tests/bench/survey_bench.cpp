// Times the product survey and a dry run of each target on large simulated
// machines of growing size, and prints the figures with the cost per entry,
// so that a cost that does not grow linearly shows at a glance.
//
//   build/host/survey_bench [scale...]     (default scales: 1 2 4)
// Scale 1 is 2,000 uninstall entries and 20,000 files below the Office folders.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/run.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sim/machine.h"
#include "large_machine.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

template <class F>
double seconds(F&& f) {
  auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void ignore_event(void*, EngineEvent) {}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1, 2, 4};
  std::printf("%-6s %8s %8s %12s %14s %12s %14s\n", "scale", "entries", "files", "survey ms", "survey us/ent",
              "dry runs ms", "dry us/entry");
  for (int scale : scales) {
    sim::Machine machine;
    testing::build_large_machine(machine, scale);
    sim::SimInstall install(machine);
    const MachineContext ctx = build_machine_context();
    SurveyResult survey;
    const double survey_s = seconds([&] { survey = survey_products(ctx); });
    const std::atomic<bool> cancel{false};
    const double dry_s = seconds([&] {
      for (ProductFamily target : {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project,
                                   ProductFamily::Everything}) {
        EngineContext engine{{}, ctx, survey, cancel, target, true, false};
        run_engine(engine, nullptr, ignore_event);
      }
    });
    const int entries = 2000 * scale;
    std::printf("%-6d %8d %8d %12.2f %14.3f %12.2f %14.3f\n", scale, entries, 20000 * scale, survey_s * 1e3,
                survey_s * 1e6 / entries, dry_s * 1e3, dry_s * 1e6 / entries);
    if (!machine.changes().empty()) {
      std::fprintf(stderr, "a dry run changed the machine\n");
      return 1;
    }
  }
  return 0;
}
