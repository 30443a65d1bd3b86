// A bare Win32 pass over what a whole check reads, timed: the yardstick of
// the check's own cost. No engine code, no checks of what is read: every key
// is opened once relative to its parent, its subkeys and its values (names
// and data) are enumerated on that one handle, and it is closed; every folder
// is listed once with FindFirstFileExW / FindNextFileW.
//
//   zvenum.exe
//
// The registry trees, whole:
//   HKLM and HKCU SOFTWARE\Classes (file types, extensions, Applications,
//     SystemFileAssociations, HKLM's Windows Installer registrations, and
//     COM's registrations, which are counted apart too: see below);
//   the Uninstall keys, native and Wow6432Node, of both hives;
//   HKLM SOFTWARE\Microsoft\Windows\CurrentVersion\Installer\UserData and
//     HKCU SOFTWARE\Microsoft\Installer;
//   HKCU SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\FileExts;
//   SOFTWARE\Microsoft\Office and SOFTWARE\Wow6432Node\Microsoft\Office of
//     both hives, and HKLM's AppVISV, OfficeSoftwareProtectionPlatform and
//     RunOnce keys.
// The folders, recursively:
//   "Microsoft Office", "Microsoft Office 15" and "Microsoft Office 16" below
//     each program files folder;
//   "ClickToRun", "Source Engine" and the "OFFICE1*" folders below
//     "Microsoft Shared" of each common files folder;
//   ProgramData's Microsoft\ClickToRun, Microsoft\Office\FFPackageLocker and
//     Microsoft\OfficeSoftwareProtectionPlatform;
//   the Start menu's Programs of all users and of the user;
//   MSOCache\All Users of each fixed drive;
// and the Windows Installer folder (its top only: the check looks at its
// packages and the names of its subfolders).
// Not covered: the contents of shortcut files (the check reads each link's
// target), the services, tasks and processes, and the few single values the
// survey and the steps read by name outside these trees.
//
// It prints the counts ("keys N", "values N", "files N", "folders N" listed,
// "missing N": the roots that are not there), the part of the classes that
// holds COM's registrations ("com-keys N", "com-values N", "com <ms> ms": in
// the counts and the time above, but never read by the check), and
// "time <milliseconds> ms" for the whole pass.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Counts {
  uint64_t keys = 0;
  uint64_t values = 0;
  uint64_t files = 0;
  uint64_t folders = 0;
  uint64_t missing = 0;
};

Counts counts;

// The longest key name is 255 characters, the longest value name 16,383.
constexpr DWORD kKeyNameChars = 256;
constexpr DWORD kValueNameChars = 16384;
std::vector<wchar_t> value_name(kValueNameChars);
std::vector<BYTE> value_data(64 * 1024);
constexpr size_t kLargestData = 64 * 1024 * 1024;

void enumerate_values(HKEY key) {
  for (DWORD index = 0;;) {
    DWORD name_chars = kValueNameChars;
    DWORD type = 0;
    auto data_size = static_cast<DWORD>(value_data.size());
    const LONG status = RegEnumValueW(key, index, value_name.data(), &name_chars, nullptr, &type,
                                      value_data.data(), &data_size);
    if (status == ERROR_MORE_DATA && value_data.size() < kLargestData) {
      // The data did not fit: the same value again with room for it.
      value_data.resize(data_size > value_data.size() ? data_size : value_data.size() * 2);
      continue;
    }
    if (status == ERROR_MORE_DATA) {
      ++index;  // larger than any value a check reads: passed over
      continue;
    }
    if (status != ERROR_SUCCESS) return;
    ++counts.values;
    ++index;
  }
}

// The branches of the classes that hold COM's registrations: walked like the
// rest, but counted apart too, since the check never enters them (it reads the
// class keys' verbs, the extensions, Applications, SystemFileAssociations and
// the Installer branch). Wine's own prefix has some 7,000 keys there.
constexpr const wchar_t* kComBranches[] = {L"CLSID", L"Interface", L"TypeLib", L"AppID", L"Wow6432Node"};

struct ComPart {
  uint64_t keys = 0;
  uint64_t values = 0;
  double ms = 0;
};

ComPart com;

bool is_com_branch(const std::wstring& name) {
  for (const wchar_t* branch : kComBranches) {
    if (_wcsicmp(name.c_str(), branch) == 0) return true;
  }
  return false;
}

enum class Role { Root, ClassesRoot, Inner };

// The key below `parent` and everything below it; a key that cannot be
// opened counts as missing when it is a root of the pass.
void walk_key(HKEY parent, const wchar_t* name, Role role) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    if (role != Role::Inner) ++counts.missing;
    return;
  }
  ++counts.keys;
  std::vector<std::wstring> children;
  wchar_t child[kKeyNameChars];
  for (DWORD index = 0;; ++index) {
    DWORD chars = kKeyNameChars;
    if (RegEnumKeyExW(key, index, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(child, chars);
  }
  enumerate_values(key);
  for (const std::wstring& sub : children) {
    if (role != Role::ClassesRoot || !is_com_branch(sub)) {
      walk_key(key, sub.c_str(), Role::Inner);
      continue;
    }
    const Counts before = counts;
    const auto start = std::chrono::steady_clock::now();
    walk_key(key, sub.c_str(), Role::Inner);
    com.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    com.keys += counts.keys - before.keys;
    com.values += counts.values - before.values;
  }
  RegCloseKey(key);
}

bool is_dot_name(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Lists the folder; with `recursive`, every real subfolder too (a junction
// or symbolic link is not followed). Gives the subfolders' names for the
// caller that looks for some of them. Each folder listed counts once.
std::vector<std::wstring> walk_folder(const std::wstring& folder, bool recursive, bool root) {
  std::vector<std::wstring> subfolders;
  WIN32_FIND_DATAW data;
  const std::wstring pattern = folder + L"\\*";
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    if (root) ++counts.missing;
    return subfolders;
  }
  ++counts.folders;
  do {
    if (is_dot_name(data.cFileName)) continue;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      ++counts.files;
      continue;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    subfolders.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  if (recursive) {
    for (const std::wstring& sub : subfolders) walk_folder(folder + L"\\" + sub, true, false);
  }
  return subfolders;
}

std::wstring environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2];
  const DWORD chars = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  if (chars == 0 || chars >= MAX_PATH * 2) return {};
  return std::wstring(value, chars);
}

// The variables' values, each once (compared without case), empty ones left
// out.
std::vector<std::wstring> folders_of(std::initializer_list<const wchar_t*> names) {
  std::vector<std::wstring> folders;
  for (const wchar_t* name : names) {
    const std::wstring value = environment(name);
    if (value.empty()) continue;
    bool seen = false;
    for (const std::wstring& folder : folders) seen = seen || _wcsicmp(folder.c_str(), value.c_str()) == 0;
    if (!seen) folders.push_back(value);
  }
  return folders;
}

bool starts_with_office1(const std::wstring& name) { return _wcsnicmp(name.c_str(), L"OFFICE1", 7) == 0; }

void walk_registry() {
  const wchar_t* const uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const wchar_t* const uninstall_wow = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const wchar_t* const office = L"SOFTWARE\\Microsoft\\Office";
  const wchar_t* const office_wow = L"SOFTWARE\\Wow6432Node\\Microsoft\\Office";
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    walk_key(hive, L"SOFTWARE\\Classes", Role::ClassesRoot);
    walk_key(hive, uninstall, Role::Root);
    walk_key(hive, uninstall_wow, Role::Root);
    walk_key(hive, office, Role::Root);
    walk_key(hive, office_wow, Role::Root);
  }
  walk_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData", Role::Root);
  walk_key(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Installer", Role::Root);
  walk_key(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts", Role::Root);
  walk_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\AppVISV", Role::Root);
  walk_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform", Role::Root);
  walk_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", Role::Root);
}

void walk_folders() {
  for (const std::wstring& program_files : folders_of({L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})) {
    for (const wchar_t* name : {L"Microsoft Office", L"Microsoft Office 15", L"Microsoft Office 16"}) {
      walk_folder(program_files + L"\\" + name, true, true);
    }
  }
  for (const std::wstring& common_files :
       folders_of({L"CommonProgramFiles", L"CommonProgramFiles(x86)", L"CommonProgramW6432"})) {
    const std::wstring shared = common_files + L"\\Microsoft Shared";
    for (const std::wstring& sub : walk_folder(shared, false, true)) {
      if (_wcsicmp(sub.c_str(), L"ClickToRun") == 0 || _wcsicmp(sub.c_str(), L"Source Engine") == 0 ||
          starts_with_office1(sub)) {
        walk_folder(shared + L"\\" + sub, true, false);
      }
    }
  }
  const std::wstring program_data = environment(L"ProgramData");
  if (!program_data.empty()) {
    for (const wchar_t* name : {L"Microsoft\\ClickToRun", L"Microsoft\\Office\\FFPackageLocker",
                                L"Microsoft\\OfficeSoftwareProtectionPlatform"}) {
      walk_folder(program_data + L"\\" + name, true, true);
    }
  }
  for (const std::wstring& base : folders_of({L"ProgramData", L"APPDATA"})) {
    walk_folder(base + L"\\Microsoft\\Windows\\Start Menu\\Programs", true, true);
  }
  wchar_t drives[512];
  const DWORD chars = GetLogicalDriveStringsW(511, drives);
  for (const wchar_t* drive = drives; chars != 0 && chars < 511 && *drive != L'\0';
       drive += std::wcslen(drive) + 1) {
    if (GetDriveTypeW(drive) != DRIVE_FIXED) continue;
    // "C:\" ends with its separator.
    walk_folder(std::wstring(drive) + L"MSOCache\\All Users", true, true);
  }
  const std::wstring windows = environment(L"SystemRoot");
  if (!windows.empty()) walk_folder(windows + L"\\Installer", false, true);
}

}  // namespace

int wmain() {
  const auto start = std::chrono::steady_clock::now();
  walk_registry();
  walk_folders();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const auto number = [](uint64_t n) { return static_cast<unsigned long long>(n); };
  std::printf("keys %llu\nvalues %llu\nfiles %llu\nfolders %llu\nmissing %llu\n", number(counts.keys),
              number(counts.values), number(counts.files), number(counts.folders), number(counts.missing));
  std::printf("com-keys %llu\ncom-values %llu\ncom %.1f ms\ntime %.1f ms\n", number(com.keys), number(com.values),
              com.ms, ms);
  return 0;
}
