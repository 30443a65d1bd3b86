// Runs the engine live on this machine for one target and writes the report:
// the test driver of the removal steps under Wine (the program itself can
// only check).
//
//   zvlive.exe <office|visio|project|everything> <report path> [/user]
// Exit code: the run's outcome (0 completed, 1 uninstaller failed, 2 stopped
// waiting), or 10 when the arguments are wrong or the report cannot be written.
#include <cstring>
#include <string>

#include "app/cli.h"

int main(int argc, char** argv) {
  if (argc < 3) return 10;
  const std::string name = argv[1];
  zv::ProductFamily target = zv::ProductFamily::Everything;
  if (name == "office") target = zv::ProductFamily::Office;
  if (name == "visio") target = zv::ProductFamily::Visio;
  if (name == "project") target = zv::ProductFamily::Project;
  const bool user_settings = argc > 3 && std::strcmp(argv[3], "/user") == 0;
  zv::set_language(zv::Language::English);
  const zv::RunReport run = zv::run_with_report({.target = target, .dry_run = false, .user_settings = user_settings});
  if (!zv::write_report_file(argv[2], run.text)) return 10;
  return static_cast<int>(run.outcome);
}
