// Test tool: keeps running far longer than any test waits for it (ten minutes),
// so that only a time-out ends it.
#include <windows.h>

int main() {
  Sleep(600000);
  return 0;
}
