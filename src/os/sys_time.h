// The seam's clock: a monotonic clock and sleeping. In the simulation the
// clock is virtual (a sleep advances it at once), and what the simulated
// Windows does by itself over time (its shell starting again) happens while
// the program sleeps.
#pragma once

#include <cstdint>

namespace zv::sys {

// A monotonic clock in nanoseconds (QueryPerformanceCounter on Windows).
[[nodiscard]] uint64_t monotonic_ns();
// Sleep.
void sleep_ms(uint32_t ms);

}  // namespace zv::sys
