// Stands for an Office program that is open: the end-to-end tests copy it
// over a scenario's WINWORD.EXE or EXCEL.EXE and start it there, so that the
// program finds it running and closes it. It does nothing until it is ended.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Sleep(INFINITE);
  return 0;
}
