// Writing a text value on Wine.
#include "os/registry.h"
#include "os/sys_assoc.h"
#include "wine_support.h"

namespace zv::wine {
namespace {

class WineAssoc : public RegistryTest {};

TEST_F(WineAssoc, StringValueIsWrittenWithItsTerminatorAndReadBack) {
  const sys::RegKey hkcu = sys::predefined_key(sys::reg::hkey_current_user);
  sys::RegKey key;
  ASSERT_EQ(sys::reg_open_key_ex(hkcu, wide_from_wtf8(path()), sys::reg::key_set_value, key), 0u);
  EXPECT_EQ(sys::reg_set_string_value(key, u"MRUList", u"ba"), 0u);
  EXPECT_EQ(sys::reg_set_string_value(key, u"", u"Офіс"), 0u);
  EXPECT_EQ(read_string_value(hkcu, path(), "MRUList"), "ba");
  EXPECT_EQ(read_string_value(hkcu, path(), ""), "Офіс");
  DWORD size = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, to_wstring(path()).c_str(), L"MRUList", RRF_RT_REG_SZ, nullptr, nullptr,
                         &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 3u * sizeof(wchar_t));  // "ba" and one terminating zero
  // A key opened for reading only refuses the write.
  sys::RegKey read_only;
  ASSERT_EQ(sys::reg_open_key_ex(hkcu, wide_from_wtf8(path()), sys::reg::key_read, read_only), 0u);
  EXPECT_EQ(sys::reg_set_string_value(read_only, u"x", u"y"), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace zv::wine
