#include "large_machine.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scenario.h"

namespace zv::testing {

namespace {

// The modification time of a file; 0 when it is missing.
long long modified(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : 0;
}

void load(sim::Machine& m, const std::string& path, std::string (*apply)(sim::Machine&, std::string_view)) {
  const std::string error = apply(m, read_test_file(path));
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    std::abort();
  }
}

}  // namespace

std::string large_machine_dir(int scale) {
  const std::string dir = std::string(ZV_BINARY_DIR) + "/large-machine/scale-" + std::to_string(scale);
  const std::string script = std::string(ZV_SOURCE_DIR) + "/scripts/large-machine.py";
  // Laid out again when the script changed since.
  if (modified(dir + "/files.txt") < modified(script)) {
    const std::string command = "python3 '" + script + "' --scale " + std::to_string(scale) + " '" + dir + "'";
    if (std::system(command.c_str()) != 0 || modified(dir + "/files.txt") == 0) {
      std::fprintf(stderr, "could not lay out the large machine: %s\n", command.c_str());
      std::abort();
    }
  }
  return dir;
}

void build_large_machine(sim::Machine& m, int scale) {
  const std::string dir = large_machine_dir(scale);
  windows_base(m);
  load(m, dir + "/machine.reg", &apply_registry_export);
  load(m, dir + "/files.txt", &apply_file_list);
  add_system_tools(m);
}

}  // namespace zv::testing
