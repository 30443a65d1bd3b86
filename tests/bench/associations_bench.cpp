// Times the file-association step's dry run on a simulated machine with
// 10,000 class keys in each hive (by default; a scale multiplies it) and
// prints the figures, with the seam calls the step made by kind, in all and
// per key of the machine.
//
//   build/bench/associations_bench [scale...]     (default scale: 1)
//
// Each hive gets classes of other programs, Office classes (one in ten) with
// three verbs each, a class in twenty shared by Office and another program,
// an extension key per five classes and Explorer choices for a thousand
// extensions.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "call_counts.h"
#include "engine/file_associations.h"
#include "engine/run.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sim/machine.h"
#include "os/sys.h"
#include "os/sys_registry.h"

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

constexpr const char* kWord = "\"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE\" /n \"%1\"";
constexpr const char* kOther = "\"C:\\Program Files\\Vendor\\app.exe\" \"%1\"";
constexpr const char* kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

void build_hive(sim::Machine& m, sim::Root root, const std::string& classes, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    std::string name;
    if (i % 10 == 0) {
      name = "Word.Document." + n;
      for (const char* verb : {"Open", "Edit", "Print"}) {
        m.set_string(root, classes + name + "\\shell\\" + verb + "\\command", "", kWord);
      }
      m.set_string(root, classes + name + "\\DefaultIcon", "", "wordicon.exe,1");
    } else if (i % 20 == 5) {
      name = "Excel.Shared." + n;
      m.set_string(root, classes + name + "\\shell\\Open\\command", "", kWord);
      m.set_string(root, classes + name + "\\shell\\View\\command", "", kOther);
    } else {
      name = "Vendor.Type." + n;
      m.set_string(root, classes + name + "\\shell\\open\\command", "", kOther);
      m.set_string(root, classes + name + "\\DefaultIcon", "", "app.exe,0");
    }
    if (i % 5 == 0) {
      const std::string ext = classes + ".e" + n;
      m.set_string(root, ext, "", name);
      m.set_value(root, ext + "\\OpenWithProgids", name, sys::reg::none, {});
      m.set_string(root, ext + "\\" + name + "\\ShellNew", "NullFile", "");
    }
  }
}

void build_machine(sim::Machine& m, int scale) {
  m.set_env("SystemRoot", "C:\\Windows");
  const int count = 10000 * scale;
  build_hive(m, sim::Root::LocalMachine, "SOFTWARE\\Classes\\", count);
  build_hive(m, sim::Root::CurrentUser, "Software\\Classes\\", count);
  for (int i = 0; i < 1000 * scale; ++i) {
    const std::string base = std::string(kFileExts) + ".e" + std::to_string(i * 5);
    m.set_string(sim::Root::CurrentUser, base + "\\UserChoice", "ProgId", "Word.Document." + std::to_string(i * 5));
    m.set_string(sim::Root::CurrentUser, base + "\\OpenWithList", "a", "WINWORD.EXE");
    m.set_string(sim::Root::CurrentUser, base + "\\OpenWithList", "b", "app.exe");
    m.set_string(sim::Root::CurrentUser, base + "\\OpenWithList", "MRUList", "ab");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales;
  for (int i = 1; i < argc; ++i) scales.push_back(std::atoi(argv[i]));
  if (scales.empty()) scales = {1};
  std::printf("%-6s %-10s %12s %8s %8s %s\n", "scale", "target", "classes/hive", "items", "dry ms",
              testing::call_header().c_str());
  for (int scale : scales) {
    sim::Machine machine;
    build_machine(machine, scale);
    const sim::Machine::Census census = machine.census();
    sim::SimInstall install(machine);
    const MachineContext ctx = build_machine_context();
    const SurveyResult survey = survey_products(ctx);
    const std::atomic<bool> cancel{false};
    for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Office}) {
      EngineContext engine{{}, ctx, survey, cancel, target, true, false};
      machine.clear_call_counts();
      const auto start = Clock::now();
      (void)remove_file_associations(engine);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const testing::CallKinds calls = testing::calls_of(machine);
      const size_t items = engine.journal.take().items.size();
      std::printf("%-6d %-10s %12d %8zu %8.1f %s\n", scale,
                  target == ProductFamily::Everything ? "Everything" : "Office", 10000 * scale, items, ms,
                  testing::call_row(calls).c_str());
      std::printf("%-6s %-10s %12s %8s %8s %s\n", "", "  per key", "", "", "",
                  testing::call_row_per_unit(calls, census).c_str());
      if (!machine.changes().empty()) {
        std::printf("a dry run changed the machine\n");
        return 1;
      }
    }
  }
  return 0;
}
