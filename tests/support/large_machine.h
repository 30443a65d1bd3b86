// Large simulated machines for the benchmarks: many programs in the list of
// installed programs (one in ten Office-like) and many files below the
// Office folders.
#pragma once

#include "os/sim/machine.h"

namespace zv::testing {

// Scale 1 is 2,000 uninstall entries and 20,000 files below the Office folders.
void build_large_machine(sim::Machine& m, int scale);

}  // namespace zv::testing
