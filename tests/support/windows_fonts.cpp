#include "windows_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "scenario.h"

namespace zv::testing {

std::vector<WindowsFont> windows_fonts() {
  std::istringstream in(read_test_file(std::string(ZV_SOURCE_DIR) + "/tests/support/windows-fonts.txt"));
  std::vector<WindowsFont> fonts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    WindowsFont font;
    if (fields >> font.windows_name >> font.source) fonts.push_back(std::move(font));
  }
  return fonts;
}

std::vector<uint8_t> host_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "missing file %s (run scripts/setup.sh)\n", path.c_str());
    std::abort();
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void add_windows_fonts(sim::Machine& machine, std::string_view folder) {
  machine.add_folder(folder);
  for (const WindowsFont& font : windows_fonts()) {
    machine.set_file_contents(std::string(folder) + "\\" + font.windows_name, host_file_bytes(font.source));
  }
}

}  // namespace zv::testing
