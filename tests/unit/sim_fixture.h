// A simulated machine installed for the duration of one test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/sim/machine.h"
#include "text/language.h"

namespace zv::testing {

class SimTest : public ::testing::Test {
 protected:
  SimTest() : install_(m_) { set_language(Language::English); }
  ~SimTest() override { set_language(Language::English); }

  // The machine's change log since the last clear.
  const std::vector<std::string>& changes() const { return m_.changes(); }

  sim::Machine m_;

 private:
  sim::SimInstall install_;
};

// UTF-16 little-endian bytes of a text, without terminator.
inline std::vector<uint8_t> utf16le(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace zv::testing
