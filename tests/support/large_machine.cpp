#include "large_machine.h"

#include <string>

namespace zv::testing {

namespace {
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
}  // namespace

void build_large_machine(sim::Machine& m, int scale) {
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

}  // namespace zv::testing
