// A stand-in for System32's "sc.exe" in the end-to-end prefixes (Wine's own
// knows only the services its service manager started with): "stop" and
// "delete" of a service that exists as a key below
// HKLM\SYSTEM\CurrentControlSet\Services. Exit codes as the real tool's:
// 0, 1060 when there is no such service, or the error of a failed deletion.
// Every call is appended to C:\zv\tools.log; a test may hold it first
// (tool_log.h).
#include <windows.h>

#include <cstdio>
#include <string>

#include "tool_log.h"

namespace {

const wchar_t kServices[] = L"SYSTEM\\CurrentControlSet\\Services\\";


bool service_exists(const std::wstring& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  log_call(L"sc.exe", argc, argv);
  // A test that wants to see the program while a removal runs holds it.
  wait_while_held(L"C:\\zv\\sc.hold");
  if (argc != 3) return 1639;  // ERROR_INVALID_COMMAND_LINE
  const std::wstring verb = argv[1];
  const std::wstring key = std::wstring(kServices) + argv[2];
  if (!service_exists(key)) return ERROR_SERVICE_DOES_NOT_EXIST;
  if (verb == L"stop") return 0;
  if (verb == L"delete") {
    // RegDeleteTreeW with a subkey name removes that key too; the key is
    // deleted once more only where it is still there. Like the real tool, the
    // exit code is 0 once the service is gone, else the failing call's error.
    LSTATUS rc = RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    if (rc == ERROR_SUCCESS && service_exists(key)) rc = RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    if (rc != ERROR_SUCCESS) return static_cast<int>(rc);
    return service_exists(key) ? ERROR_ACCESS_DENIED : 0;
  }
  return 1639;
}
