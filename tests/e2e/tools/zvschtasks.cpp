// A stand-in for System32's "schtasks.exe" in the end-to-end prefixes (Wine's
// own lists nothing): the tasks are the keys with an "Id" value below
// HKLM\...\Schedule\TaskCache\Tree.
//   /Query /FO CSV /NH      one line per task: "\path","N/A","Ready"
//   /Delete /TN <task> /F   removes the task's Tree key and its Tasks\{Id} key
// Every call is appended to C:\zv\tools.log.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tool_log.h"
#include <vector>

namespace {

const wchar_t kCache[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache";


std::wstring task_id(const std::wstring& tree_key) {
  wchar_t id[128] = {};
  DWORD size = sizeof id;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, tree_key.c_str(), L"Id", RRF_RT_REG_SZ, nullptr, id, &size) != ERROR_SUCCESS) {
    return {};
  }
  return id;
}

void list(const std::wstring& relative, std::vector<std::wstring>& tasks) {
  const std::wstring key = std::wstring(kCache) + L"\\Tree" + relative;
  if (!relative.empty() && !task_id(key).empty()) tasks.push_back(relative);
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return;
  std::vector<std::wstring> children;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  RegCloseKey(h);
  for (const auto& child : children) list(relative + L"\\" + child, tasks);
}

void print(const std::wstring& text) {
  // The real tool writes in the console's code page; the tasks here are ASCII.
  std::string bytes(text.begin(), text.end());
  fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  log_call(L"schtasks.exe", argc, argv);
  std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.size() == 4 && _wcsicmp(args[0].c_str(), L"/Query") == 0) {
    std::vector<std::wstring> tasks;
    list(L"", tasks);
    if (tasks.empty()) print(L"INFO: There are no scheduled tasks presently available at your access level.\r\n");
    for (const auto& task : tasks) print(L"\"" + task + L"\",\"N/A\",\"Ready\"\r\n");
    return 0;
  }
  if (args.size() == 4 && _wcsicmp(args[0].c_str(), L"/Delete") == 0 && _wcsicmp(args[1].c_str(), L"/TN") == 0) {
    const std::wstring key = std::wstring(kCache) + L"\\Tree" + (args[2].starts_with(L"\\") ? L"" : L"\\") + args[2];
    const std::wstring id = task_id(key);
    if (id.empty()) {
      print(L"ERROR: The system cannot find the file specified.\r\n");
      return 1;
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    const std::wstring task_key = std::wstring(kCache) + L"\\Tasks\\" + id;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, task_key.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, task_key.c_str());
    print(L"SUCCESS: The scheduled task \"" + args[2] + L"\" was successfully deleted.\r\n");
    return 0;
  }
  return 1;
}
