// The clock: QueryPerformanceCounter in nanoseconds, and sleeping.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include "os/sys_time.h"

namespace zv::sys {

uint64_t monotonic_ns() {
  static const uint64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<uint64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c{};
  QueryPerformanceCounter(&c);
  uint64_t ticks = static_cast<uint64_t>(c.QuadPart);
  return ticks / frequency * 1'000'000'000ull + ticks % frequency * 1'000'000'000ull / frequency;
}

void sleep_ms(uint32_t ms) { Sleep(ms); }

}  // namespace zv::sys
