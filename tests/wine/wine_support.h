// Fixtures of the Wine tests: a registry key and a temporary folder of the
// test's own, built and cleaned up with direct Win32 calls (never with the
// routines under test), and the test tools installed into System32.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "os/sys.h"
#include "os/sys_registry.h"
#include "text/language.h"
#include "text/utf.h"

namespace zv::wine {

inline std::wstring to_wstring(std::string_view text) {
  Wide wide = wide_from_wtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string from_wstring(std::wstring_view text) {
  return wtf8_from_wide(WideView(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The name of the running test, usable in paths and key names.
inline std::string current_test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  return name;
}

inline std::string windows_folder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  return from_wstring(std::wstring_view(buffer, n));
}

inline std::string system_folder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return from_wstring(std::wstring_view(buffer, n));
}

// The folder of the running test executable.
inline std::wstring own_folder() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path.substr(0, path.find_last_of(L"\\/"));
}

// Copies a test tool that was built next to the test executable into System32.
inline void install_tool(const std::wstring& file_name) {
  std::wstring from = own_folder() + L"\\" + file_name;
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::wstring to = std::wstring(system, n) + L"\\" + file_name;
  ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE))
      << "copying " << from_wstring(from) << ": error " << GetLastError();
}

inline bool path_exists(std::string_view path) {
  return GetFileAttributesW(to_wstring(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every test starts in English and leaves the language as it found it.
class WineTest : public ::testing::Test {
 protected:
  WineTest() { set_language(Language::English); }
  ~WineTest() override { set_language(Language::English); }
};

// A key of the test's own: HKCU\Software\ZarvelinTest\<test>, removed before
// and after the test.
class RegistryTest : public WineTest {
 protected:
  void SetUp() override {
    path_ = "Software\\ZarvelinTest\\" + current_test_name();
    RegDeleteTreeW(HKEY_CURRENT_USER, to_wstring(path_).c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wstring(path_).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, to_wstring(path_).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, to_wstring(path_).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZarvelinTest");  // only when empty
  }

  // The fixture key's path below HKCU, or of one of its subkeys.
  std::string path(std::string_view sub = {}) const {
    return sub.empty() ? path_ : path_ + "\\" + std::string(sub);
  }

  void create_key(std::string_view sub) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wstring(path(sub)).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Writes a value's raw bytes below the fixture key.
  void set_value(std::string_view sub, std::wstring_view name, DWORD type, const void* data,
                 size_t size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, to_wstring(path(sub)).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    std::wstring n(name);
    LSTATUS rc = RegSetValueExW(key, n.c_str(), 0, type, static_cast<const BYTE*>(data),
                                static_cast<DWORD>(size));
    RegCloseKey(key);
    ASSERT_EQ(rc, ERROR_SUCCESS);
  }

  // A text value stored with exactly the UTF-16 units given (NULs included).
  void set_text(std::string_view sub, std::wstring_view name, DWORD type, std::wstring_view units) {
    set_value(sub, name, type, units.data(), units.size() * sizeof(wchar_t));
  }

  bool key_exists(std::string_view sub) const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, to_wstring(path(sub)).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  bool value_exists(std::string_view sub, std::wstring_view name) const {
    std::wstring n(name);
    return RegGetValueW(HKEY_CURRENT_USER, to_wstring(path(sub)).c_str(), n.c_str(), RRF_RT_ANY,
                        nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  sys::RegKey hkcu() const { return sys::predefined_key(sys::reg::hkey_current_user); }

 private:
  std::string path_;
};

// Removes a tree with plain Win32 calls, clearing attributes first.
inline void remove_tree_for_cleanup(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileW(path.c_str());
    return;
  }
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name != L"." && name != L"..") remove_tree_for_cleanup(path + L"\\" + name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

// A fresh temporary folder of the test's own, removed afterwards.
class TempDirTest : public WineTest {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    std::wstring base = std::wstring(temp, n);
    if (base.back() == L'\\') base.pop_back();
    root_ = from_wstring(base) + "\\zv-" + current_test_name() + "-" +
            std::to_string(GetCurrentProcessId());
    remove_tree_for_cleanup(to_wstring(root_));
    ASSERT_TRUE(CreateDirectoryW(to_wstring(root_).c_str(), nullptr));
  }
  void TearDown() override { remove_tree_for_cleanup(extended(root_)); }

  // The folder's path, or a path below it.
  std::string path(std::string_view sub = {}) const {
    return sub.empty() ? root_ : root_ + "\\" + std::string(sub);
  }

  // The extended-length form, so that the fixture can build long paths.
  static std::wstring extended(std::string_view path) { return L"\\\\?\\" + to_wstring(path); }

  void make_dir(std::string_view sub) {
    ASSERT_TRUE(CreateDirectoryW(extended(path(sub)).c_str(), nullptr))
        << sub << ": error " << GetLastError();
  }

  void write_file(std::string_view sub, size_t size, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE h = CreateFileW(extended(path(sub)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << sub << ": error " << GetLastError();
    std::string data(size, 'z');
    DWORD written = 0;
    BOOL ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_TRUE(ok);
    ASSERT_EQ(written, size);
    if (attributes != FILE_ATTRIBUTE_NORMAL) {
      ASSERT_TRUE(SetFileAttributesW(extended(path(sub)).c_str(), attributes));
    }
  }

  bool exists(std::string_view sub) const {
    return GetFileAttributesW(extended(path(sub)).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

 private:
  std::string root_;
};

}  // namespace zv::wine
