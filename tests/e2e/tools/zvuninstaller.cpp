// The stand-in of a product's own uninstaller in the end-to-end prefixes:
// the scenario lists the program files it stands for with the flag
// "uninstaller" (tests/scenarios/FORMAT.md), and the prefix gets this
// program there. Started, it removes every Uninstall entry (the three roots)
// registered with exactly the command it was started with, as the product's
// uninstaller would, and ends with 0 (a test may hold it first, below).
// Every start is appended to C:\zv\tools.log, so a run shows which
// uninstallers it started.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "file_list.h"
#include "text/utf.h"
#include "tool_log.h"

namespace {

struct Root {
  HKEY hive;
  const wchar_t* path;
};

const Root kRoots[] = {
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
};

std::string text(const wchar_t* wide) {
  return zv::wtf8_from_wide(zv::WideView(reinterpret_cast<const char16_t*>(wide), wcslen(wide)));
}

// The arguments of a command line by the Windows rules, the program first.
std::vector<std::string> split(const wchar_t* command_line) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(command_line, &count);
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(text(argv[i]));
  LocalFree(argv);
  return args;
}

std::wstring uninstall_string(HKEY hive, const std::wstring& key) {
  wchar_t data[8192] = {};
  DWORD size = sizeof data - sizeof(wchar_t);
  if (RegGetValueW(hive, key.c_str(), L"UninstallString", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                   nullptr, data, &size) != ERROR_SUCCESS) {
    return {};
  }
  return data;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  log_call(L"uninstaller", argc, argv);
  // A test that wants to see the program wait for the uninstaller holds it.
  wait_while_held(L"C:\\zv\\uninstaller.hold");
  wchar_t own[MAX_PATH * 4] = {};
  if (GetModuleFileNameW(nullptr, own, MAX_PATH * 4) == 0) return 1;
  std::vector<std::string> started = split(GetCommandLineW());
  if (!started.empty()) started.erase(started.begin());
  const std::string program = text(own);

  for (const Root& root : kRoots) {
    HKEY list = nullptr;
    if (RegOpenKeyExW(root.hive, root.path, 0, KEY_READ, &list) != ERROR_SUCCESS) continue;
    std::vector<std::wstring> removed;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(list, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      const std::wstring key = std::wstring(root.path) + L"\\" + name;
      const std::wstring command = uninstall_string(root.hive, key);
      if (!command.empty() && zv::testing::uninstaller_removes(program, started, split(command.c_str()))) {
        removed.push_back(key);
      }
    }
    RegCloseKey(list);
    for (const std::wstring& key : removed) {
      RegDeleteTreeW(root.hive, key.c_str());
      RegDeleteKeyW(root.hive, key.c_str());
    }
  }
  return 0;
}
