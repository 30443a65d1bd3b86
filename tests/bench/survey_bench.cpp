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

namespace {

using namespace zv;
using Clock = std::chrono::steady_clock;

constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

void build_machine(sim::Machine& m, int scale) {
  m.set_env("ProgramW6432", "C:\\Program Files");
  m.set_env("ProgramFiles", "C:\\Program Files");
  m.set_env("ProgramFiles(x86)", "C:\\Program Files (x86)");
  m.set_env("SystemRoot", "C:\\Windows");
  m.set_string(sim::Root::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "CurrentBuildNumber",
               "19045");
  const std::string c2r = "\"C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe\"";
  m.add_file("C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe", 9000000);
  const std::string office = "C:\\Program Files\\Microsoft Office\\root\\Office16";
  for (const char* exe : {"WINWORD.EXE", "EXCEL.EXE", "POWERPNT.EXE", "VISIO.EXE", "WINPROJ.EXE"}) {
    m.add_file(office + "\\" + exe, 2000000);
  }
  const int entries = 2000 * scale;
  for (int i = 0; i < entries; ++i) {
    // One in ten entries looks like Office, the rest are other programs.
    const bool office_like = i % 10 == 0;
    const std::string key = std::string(kUninstall) + (office_like ? "O365ProPlusRetail - lang" : "Program") +
                            std::to_string(i);
    m.set_string(sim::Root::LocalMachine, key, "DisplayName",
                 office_like ? "Microsoft 365 Apps for enterprise - x" + std::to_string(i)
                             : "Some Program " + std::to_string(i));
    m.set_string(sim::Root::LocalMachine, key, "DisplayVersion", "1.0." + std::to_string(i));
    m.set_string(sim::Root::LocalMachine, key, "UninstallString",
                 office_like ? c2r + " productstoremove=O365ProPlusRetail.16_en-us_x-none"
                             : "\"C:\\Program Files\\P" + std::to_string(i) + "\\uninst.exe\"");
    m.set_string(sim::Root::LocalMachine, key, "InstallLocation", "C:\\Program Files\\Microsoft Office");
  }
  const int files = 20000 * scale;
  for (int i = 0; i < files; ++i) {
    m.add_file(office + "\\Data" + std::to_string(i % 100) + "\\file" + std::to_string(i) + ".dll", 4096);
  }
}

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
    build_machine(machine, scale);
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
