// Large realistic simulated machines for the benchmarks: the layout of
// scripts/large-machine.py (the c2r365 installation with the uninstall
// entries, file types, Explorer choices, Installer products, shortcuts and
// Office files of a well-used machine), the same machine that the Wine
// timing fills a prefix with.
#pragma once

#include <string>

#include "os/sim/machine.h"

namespace zv::testing {

// The scenario folder of a scale, written by the script on first use (below
// the build folder) and kept for later runs.
std::string large_machine_dir(int scale);

// A base machine with the large machine of that scale loaded. Scale 1 is some
// 2,000 uninstall entries, 13,000 keys below each hive's classes, 525
// shortcuts and 20,000 files below the Office folders; everything grows with
// the scale.
void build_large_machine(sim::Machine& m, int scale);

}  // namespace zv::testing
