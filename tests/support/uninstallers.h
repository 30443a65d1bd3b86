// The Microsoft uninstallers of a scenario machine (tests/scenarios/FORMAT.md,
// uninstallers.txt): what each one removes when it runs, as a real
// Click-to-Run or Windows Installer removal leaves such a machine. Read by the
// simulation's loader, which makes them programs of the simulated machine, and
// by the stand-in uninstaller of the Wine prefixes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::testing {

// One run of an uninstall program: the one started with a command line that
// contains `command_text`.
struct UninstallerRun {
  std::string program;       // the program's path, as the Uninstall entries name it
  std::string family;        // "office", "visio" or "project": whose uninstaller it is
  std::string command_text;  // a text of its arguments that tells this run from the others
  std::vector<std::string> gone;  // "HKLM\...", "HKCU\..." or "C:\...": removed with all below
};

// The runs of an uninstallers file; on a malformed line, absent with `error`
// set.
std::optional<std::vector<UninstallerRun>> parse_uninstallers(std::string_view text, std::string& error);

// The runs of `program` (compared without regard to ASCII case) whose
// command text is part of `command_line`.
std::vector<const UninstallerRun*> runs_for(const std::vector<UninstallerRun>& runs, std::string_view program,
                                            std::string_view command_line);

}  // namespace zv::testing
