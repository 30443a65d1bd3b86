// The simulated clock: virtual time, which a sleep advances at once. What
// Windows does by itself over time happens while the program sleeps: its
// shell starts again once it has ended.
#include "os/sim/state.h"
#include "os/sys_time.h"

namespace zv::sys {

using sim::Installed;

uint64_t monotonic_ns() {
  Installed s("monotonic_ns");
  return s->now_ns;
}

void sleep_ms(uint32_t ms) {
  Installed s("sleep_ms");
  s->advance_ns(uint64_t{ms} * 1'000'000);
  sim::restart_shell_if_due(*s);
}

}  // namespace zv::sys
