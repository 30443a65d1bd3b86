// Test tool of the window start: beside itself it writes what it sees.
//   no argument:  relaunches itself with "--software" the program's way and
//                 writes "relaunched" or "failed" to parent.log;
//   --software:   writes its command line as the system gives it, a line
//                 feed and its own path (the program's reading of it) to
//                 child.log;
//   own-path:     writes its own path to own.log.
// The texts are UTF-8.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "app/window_start.h"
#include "os/process.h"
#include "text/utf.h"

namespace {

std::wstring beside_me(const wchar_t* name) {
  const std::optional<std::string> own = zv::own_executable_path();
  std::string folder = own ? own->substr(0, own->find_last_of('\\')) : std::string(".");
  const std::u16string wide = zv::wide_from_wtf8(folder + "\\");
  return std::wstring(wide.begin(), wide.end()) + name;
}

void write(const wchar_t* name, const std::string& text) {
  FILE* f = _wfopen(beside_me(name).c_str(), L"wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"--software") == 0) {
    const wchar_t* line = GetCommandLineW();
    const std::string command = zv::wtf8_from_wide(std::u16string_view(reinterpret_cast<const char16_t*>(line)));
    write(L"child.log", command + "\n" + zv::own_executable_path().value_or("?"));
    return 0;
  }
  if (argc > 1 && std::wcscmp(argv[1], L"own-path") == 0) {
    write(L"own.log", zv::own_executable_path().value_or("?"));
    return 0;
  }
  write(L"parent.log", zv::relaunch_software() ? "relaunched" : "failed");
  return 0;
}
