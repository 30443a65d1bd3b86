// Scenario machines for the simulation, from the same files that fill a Wine
// prefix: a registry export ("Windows Registry Editor Version 5.00") and a
// file list (see tests/scenarios/FORMAT.md).
#pragma once

#include <string>
#include <string_view>

#include "file_list.h"
#include "os/sim/machine.h"

namespace zv::testing {

// Applies a registry export to the machine. Returns an empty string, or a
// description of the first line that could not be read.
std::string apply_registry_export(sim::Machine& machine, std::string_view text);

// Applies a file list to the machine; empty string or the first bad line.
std::string apply_file_list(sim::Machine& machine, std::string_view text);

// The interactive user's folders of the base machine (user "tester", as the
// Wine prefixes of the end-to-end tests have it).
UserFolders base_user_folders();

// What every scenario machine stands on: the environment, the Windows version
// key and the folders of a stock 64-bit Windows as a fresh Wine prefix has
// them.
void windows_base(sim::Machine& machine);

// The System32 tools of the scenario machines, as the Wine prefixes have our
// stand-ins: "sc.exe" deletes a service's key, "schtasks.exe" lists the
// machine's tasks (as loaded) and deletes them.
void add_system_tools(sim::Machine& machine);

// The uninstall programs of an uninstallers file (tests/scenarios/FORMAT.md)
// as programs of the machine: started, each removes what its run names (not
// in the change log: another program's doing) and ends 30 s later with exit
// code 0. Empty string, or the first bad line.
std::string add_uninstallers(sim::Machine& machine, std::string_view text);

// The folder of the committed scenarios.
std::string scenario_dir(std::string_view name);

// A base machine with the scenario's registry and files, its System32 tools,
// the current directory of an elevated prompt (System32), and its Microsoft
// uninstallers when it has an uninstallers.txt; aborts the test program with
// a message when a file is missing or malformed.
void load_scenario(sim::Machine& machine, std::string_view name);

// The bytes of a file of the repository's tests folder.
std::string read_test_file(const std::string& path);

}  // namespace zv::testing
