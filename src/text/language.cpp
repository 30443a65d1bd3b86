// The process-wide interface language.
#include "text/language.h"

#include <atomic>

namespace zv {

namespace {

// English until start-up sets the language of the system.
std::atomic<uint8_t> g_language{static_cast<uint8_t>(Language::English)};

}  // namespace

Language current_language() {
  return static_cast<Language>(g_language.load(std::memory_order_relaxed));
}

void set_language(Language lang) {
  g_language.store(static_cast<uint8_t>(lang), std::memory_order_relaxed);
}

}  // namespace zv
