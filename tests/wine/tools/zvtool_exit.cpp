// Test tool: ends at once with the exit code given as its first argument
// (1060, "the service does not exist", when there is none). With "count" as
// first argument it ends with the number of arguments it received, so that a
// test can see how its command line was split.
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "count") == 0) return argc - 1;
  if (argc > 1) return static_cast<int>(std::strtoul(argv[1], nullptr, 10));
  return 1060;
}
