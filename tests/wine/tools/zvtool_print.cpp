// Test tool: prints the number of task-list lines given as its first argument
// (5000 when there is none) to standard output, one
// "\Microsoft\Office\Task<n>","N/A","Ready" line each (CR LF: the stream is
// in text mode), then a last line that
// tells whether its standard input was at its end at once ("stdin: eof") or
// not ("stdin: open"). It writes "error output" to standard error and ends
// with the exit code given as its second argument (0 when there is none).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const unsigned long lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 5000;
  for (unsigned long i = 0; i < lines; ++i) {
    std::printf("\"\\Microsoft\\Office\\Task%lu\",\"N/A\",\"Ready\"\n", i);
  }
  std::fputs("error output\n", stderr);
  const bool at_end = std::fgetc(stdin) == EOF;
  std::printf("stdin: %s\n", at_end ? "eof" : "open");
  std::fflush(stdout);
  return argc > 2 ? static_cast<int>(std::strtoul(argv[2], nullptr, 10)) : 0;
}
