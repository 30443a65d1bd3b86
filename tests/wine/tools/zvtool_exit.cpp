// Test tool: ends at once with the exit code given as its first argument
// (1060, "the service does not exist", when there is none).
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc > 1) return static_cast<int>(std::strtoul(argv[1], nullptr, 10));
  return 1060;
}
