// The window's theme preference read from the prefix's own current-user
// hive, with the value types and sizes Windows may hold there.
#include <optional>
#include <vector>

#include "gui/theme.h"
#include "wine_support.h"

namespace zv::wine {
namespace {

constexpr const wchar_t* kPersonalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t* kValue = L"AppsUseLightTheme";

// Sets the prefix's real preference for the test and puts back what was
// there (or nothing) afterwards.
class ThemePreference : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    DWORD size = sizeof saved_data_;
    if (RegQueryValueExW(key_, kValue, nullptr, &saved_type_, saved_data_, &size) == ERROR_SUCCESS) saved_size_ = size;
  }
  void TearDown() override {
    if (saved_size_) {
      RegSetValueExW(key_, kValue, 0, saved_type_, saved_data_, *saved_size_);
    } else {
      RegDeleteValueW(key_, kValue);
    }
    RegCloseKey(key_);
  }
  void set(DWORD type, std::vector<BYTE> data) {
    ASSERT_EQ(RegSetValueExW(key_, kValue, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }

  HKEY key_ = nullptr;
  DWORD saved_type_ = 0;
  BYTE saved_data_[64] = {};
  std::optional<DWORD> saved_size_;
};

TEST_F(ThemePreference, OnlyAFourByteDwordOfZeroIsDark) {
  set(REG_DWORD, {0, 0, 0, 0});
  EXPECT_TRUE(gui::system_prefers_dark());
  set(REG_DWORD, {1, 0, 0, 0});
  EXPECT_FALSE(gui::system_prefers_dark());
  set(REG_DWORD_BIG_ENDIAN, {0, 0, 0, 0});
  EXPECT_TRUE(gui::system_prefers_dark());
  set(REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1});
  EXPECT_FALSE(gui::system_prefers_dark());
  set(REG_SZ, {'0', 0, 0, 0});
  EXPECT_FALSE(gui::system_prefers_dark());
  set(REG_BINARY, {0, 0, 0});
  EXPECT_FALSE(gui::system_prefers_dark());
  set(REG_QWORD, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(gui::system_prefers_dark());
  ASSERT_EQ(RegDeleteValueW(key_, kValue), ERROR_SUCCESS);
  EXPECT_FALSE(gui::system_prefers_dark());
}

}  // namespace
}  // namespace zv::wine
