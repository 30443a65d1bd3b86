// The Windows fonts folder of the test machines: free fonts from Debian
// packages under the names a Windows machine gives its fonts (the list is
// tests/support/windows-fonts.txt, which the Wine prefixes copy too).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/sim/machine.h"

namespace zv::testing {

struct WindowsFont {
  std::string windows_name;  // "tahoma.ttf"
  std::string source;        // the file on this machine
};

// The list of tests/support/windows-fonts.txt.
std::vector<WindowsFont> windows_fonts();

// The bytes of a file on this machine; aborts the test program with a
// message when it cannot be read (a package of scripts/setup.sh is missing).
std::vector<uint8_t> host_file_bytes(const std::string& path);

// Fills the machine's fonts folder with the fonts of the list.
void add_windows_fonts(sim::Machine& machine, std::string_view folder = "C:\\windows\\Fonts");

}  // namespace zv::testing
