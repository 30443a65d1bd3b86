// The Windows entry point of zarvelin.exe.
#include "app/entry.h"

int main() { return zv::app_main(); }
