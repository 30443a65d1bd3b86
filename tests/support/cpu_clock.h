// The CPU time of the calling thread, for the benchmarks' figures.
#pragma once

#include <time.h>

namespace zv::testing {

inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace zv::testing
