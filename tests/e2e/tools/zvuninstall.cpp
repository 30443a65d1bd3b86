// The stand-in of a scenario's uninstall programs in the end-to-end prefixes:
// the test puts it at the path of each program that
// tests/scenarios/<name>/uninstallers.txt names (OfficeClickToRun.exe, the
// Office Setup Controller's setup.exe, another vendor's uninstaller). Started,
// it does what that file (copied to C:\zv\uninstallers.txt) says the runs of
// its path whose text its command line holds remove: the keys and files of
// the product, as a real removal leaves the machine. Exit code 0, like a
// removal that worked; 1 when the file cannot be read. Every call is appended
// to C:\zv\tools.log.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tool_log.h"
#include "uninstallers.h"

namespace {

// Kept small (it stands in for programs of about a megabyte, made up to
// their size): the system's own UTF-8 conversions, no program library.
std::wstring wide(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                              static_cast<int>(out.size()));
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

std::string utf8(const wchar_t* text) {
  const int length = static_cast<int>(wcslen(text));
  std::string out(static_cast<size_t>(length) * 3, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(n > 0 ? n : 0));
  return out;
}

void remove_key(HKEY root, const std::wstring& path) {
  RegDeleteTreeW(root, path.c_str());
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    RegDeleteKeyW(root, path.c_str());
  }
}

// A file, or a folder with everything in it (read-only attributes cleared).
void remove_path(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileW(path.c_str());
    return;
  }
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") remove_path(path + L"\\" + name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  log_call(L"uninstaller", argc, argv);
  // A test that wants to see the program wait for the uninstaller holds it.
  wait_while_held(L"C:\\zv\\uninstaller.hold");
  FILE* in = _wfopen(L"C:\\zv\\uninstallers.txt", L"rb");
  if (!in) return 1;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  fclose(in);
  std::string error;
  const auto runs = zv::testing::parse_uninstallers(text, error);
  if (!runs) return 1;
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  for (const zv::testing::UninstallerRun* run : zv::testing::runs_for(*runs, utf8(own), utf8(GetCommandLineW()))) {
    for (const std::string& path : run->gone) {
      if (path.starts_with("HKLM\\")) {
        remove_key(HKEY_LOCAL_MACHINE, wide(path.substr(5)));
      } else if (path.starts_with("HKCU\\")) {
        remove_key(HKEY_CURRENT_USER, wide(path.substr(5)));
      } else {
        remove_path(wide(path));
      }
    }
  }
  return 0;
}
