#include <gtest/gtest.h>

#include <algorithm>

#include "os/registry.h"
#include "os/sys_registry.h"
#include "sim_fixture.h"
#include "text/utf.h"

namespace zv {
namespace {

using sim::Root;
using testing::utf16le;

const sys::RegKey kMachine = sys::predefined_key(sys::reg::hkey_local_machine);
constexpr const char* kKey = "SOFTWARE\\Zarvelin Test";

class RegistryTest : public testing::SimTest {};

std::vector<uint8_t> with_nuls(std::u16string_view text, size_t nuls) {
  auto bytes = utf16le(text);
  bytes.insert(bytes.end(), nuls * 2, 0);
  return bytes;
}

struct ValueCase {
  const char* name;
  uint32_t type;
  std::vector<uint8_t> data;
  std::optional<std::string> expected;
};

TEST_F(RegistryTest, ValueDataToTextByTypeAndShape) {
  std::vector<uint8_t> odd = utf16le(u"abc");
  odd.push_back('z');  // a final odd byte is ignored
  const std::u16string lone_lead(1, char16_t(0xD800));
  const std::vector<ValueCase> cases = {
      {"sz one nul", sys::reg::sz, with_nuls(u"Office", 1), "Office"},
      {"sz three nuls", sys::reg::sz, with_nuls(u"Office", 3), "Office"},
      {"sz without nul", sys::reg::sz, utf16le(u"Office"), "Office"},
      {"sz empty", sys::reg::sz, {}, ""},
      {"sz only nuls", sys::reg::sz, with_nuls(u"", 2), ""},
      {"expand not expanded", sys::reg::expand_sz, with_nuls(u"%SystemRoot%\\x", 1), "%SystemRoot%\\x"},
      // Windows' own string readers stop at the first NUL: what follows it
      // is never shown.
      {"sz embedded nul", sys::reg::sz, with_nuls(std::u16string(u"Office\0forged\r\n== x ==", 22), 1), "Office"},
      {"expand embedded nul", sys::reg::expand_sz, with_nuls(std::u16string(u"C:\\x\0y", 6), 1), "C:\\x"},
      {"sz leading nul", sys::reg::sz, with_nuls(std::u16string(u"\0hidden", 7), 1), ""},
      {"multi two strings", sys::reg::multi_sz, with_nuls(std::u16string(u"a\0b", 3), 2), "a\nb"},
      {"multi inner empty", sys::reg::multi_sz, with_nuls(std::u16string(u"a\0\0b", 4), 2), "a\n\nb"},
      {"odd length", sys::reg::sz, odd, "abc"},
      {"single odd byte", sys::reg::sz, {'x'}, ""},
      {"unpaired surrogate", sys::reg::sz, with_nuls(lone_lead + u"x", 1), "\xEF\xBF\xBDx"},
      {"cyrillic", sys::reg::sz, with_nuls(u"Офіс", 1), "Офіс"},
      {"dword", sys::reg::dword, {1, 0, 0, 0}, std::nullopt},
      {"dword odd length", sys::reg::dword, {1, 0, 0}, std::nullopt},
      {"binary", sys::reg::binary, utf16le(u"text"), std::nullopt},
      {"qword", sys::reg::qword, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
      {"none", sys::reg::none, utf16le(u"text"), std::nullopt},
      {"type 12", 12, utf16le(u"text"), std::nullopt},
  };
  for (const auto& c : cases) {
    m_.set_value(Root::LocalMachine, kKey, c.name, c.type, c.data);
    EXPECT_EQ(read_string_value(kMachine, kKey, c.name), c.expected) << c.name;
  }
}

TEST_F(RegistryTest, LargeValueIsReadWhole) {
  // Larger than the first 2048-byte buffer: the read grows and repeats.
  std::u16string big(70000, u'x');
  m_.set_value(Root::LocalMachine, kKey, "Big", sys::reg::sz, with_nuls(big, 1));
  auto text = read_string_value(kMachine, kKey, "Big");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 70000u);
}

TEST_F(RegistryTest, MissingKeyOrValueIsAbsent) {
  m_.set_string(Root::LocalMachine, kKey, "Present", "yes");
  EXPECT_EQ(read_string_value(kMachine, kKey, "Missing"), std::nullopt);
  EXPECT_EQ(read_string_value(kMachine, "SOFTWARE\\Nowhere", "Present"), std::nullopt);
  EXPECT_EQ(read_string_value(kMachine, "software\\zarvelin TEST", "PRESENT"), "yes");
}

TEST_F(RegistryTest, UnreadableValueIsAbsent) {
  m_.set_string(Root::LocalMachine, kKey, "Locked", "secret");
  m_.add_fault({sim::Call::RegQueryValue, std::string("HKLM\\") + kKey + "\\Locked", sys::err::access_denied});
  EXPECT_EQ(read_string_value(kMachine, kKey, "Locked"), std::nullopt);
  m_.add_fault({sim::Call::RegOpenKey, std::string("HKLM\\") + kKey, sys::err::access_denied});
  EXPECT_EQ(read_string_value(kMachine, kKey, "Other"), std::nullopt);
}

TEST_F(RegistryTest, SubkeysInEnumerationOrderSkippingInvalidNames) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\T\\beta");
  m_.create_key(Root::LocalMachine, "SOFTWARE\\T\\Alpha");
  m_.create_key(Root::LocalMachine, "SOFTWARE\\T\\Gamma\\Deeper");
  sys::Wide bad = u"SOFTWARE\\T\\bad";
  bad.push_back(char16_t(0xDC00));
  m_.create_key_wide(Root::LocalMachine, bad);
  EXPECT_EQ(list_subkeys(kMachine, "SOFTWARE\\T"), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  EXPECT_TRUE(list_subkeys(kMachine, "SOFTWARE\\Missing").empty());
}

// A name holding a NUL (which the native API allows, and an unelevated user
// can create in their own hive) cannot be named by a path: cut at the NUL, it
// would name its parent. Such names are never listed, and a path or value
// name holding a NUL is refused.
TEST_F(RegistryTest, NamesWithANulAreSkippedAndPathsWithOneRefused) {
  const std::string nul_key = "SOFTWARE\\T\\" + std::string("\0VisioO365", 10);
  const std::string nul_value = std::string("Display\0Name", 12);
  m_.set_string(Root::LocalMachine, "SOFTWARE\\T", "DisplayName", "the parent's value");
  m_.create_key(Root::LocalMachine, "SOFTWARE\\T\\Visible");
  m_.set_value_wide(Root::LocalMachine, wide_from_wtf8(nul_key), u"DisplayName", sys::reg::sz, with_nuls(u"x", 1));
  m_.set_value_wide(Root::LocalMachine, u"SOFTWARE\\T", wide_from_wtf8(nul_value), sys::reg::sz, with_nuls(u"y", 1));
  ASSERT_EQ(m_.subkey_names(Root::LocalMachine, "SOFTWARE\\T").size(), 2u);

  EXPECT_EQ(list_subkeys(kMachine, "SOFTWARE\\T"), (std::vector<std::string>{"Visible"}));
  EXPECT_EQ(list_value_names(kMachine, "SOFTWARE\\T"), (std::vector<std::string>{"DisplayName"}));
  EXPECT_TRUE(list_subkeys(kMachine, nul_key).empty());
  EXPECT_TRUE(list_value_names(kMachine, nul_key).empty());
  EXPECT_EQ(read_string_value(kMachine, nul_key, "DisplayName"), std::nullopt);
  EXPECT_EQ(read_string_value(kMachine, "SOFTWARE\\T", nul_value), std::nullopt);

  for (Language language : {Language::English, Language::Ukrainian}) {
    set_language(language);
    const std::string text = language == Language::English ? "the path holds a NUL character"
                                                           : "шлях містить символ NUL";
    EXPECT_EQ(delete_key_tree(kMachine, nul_key).error(), text);
    EXPECT_EQ(delete_value(kMachine, "SOFTWARE\\T", nul_value).error(), text);
    EXPECT_EQ(delete_value(kMachine, nul_key, "DisplayName").error(), text);
  }
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\T\\Visible"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, "SOFTWARE\\T", "DisplayName"));
  EXPECT_EQ(m_.subkey_names(Root::LocalMachine, "SOFTWARE\\T").size(), 2u);
  EXPECT_TRUE(changes().empty());

  // The primitives refuse such a path or name too, whoever calls them.
  sys::RegKey key;
  EXPECT_EQ(sys::reg_open_key_ex(kMachine, wide_from_wtf8(nul_key), sys::reg::key_read, key), sys::err::invalid_name);
  EXPECT_EQ(sys::reg_delete_tree(kMachine, wide_from_wtf8(nul_key)), sys::err::invalid_name);
  EXPECT_EQ(sys::reg_delete_key_ex(kMachine, wide_from_wtf8(nul_key), 0, 0), sys::err::invalid_name);
  ASSERT_EQ(sys::reg_open_key_ex(kMachine, u"SOFTWARE\\T", sys::reg::key_all_access, key), sys::err::success);
  uint32_t type = 0;
  uint32_t size = 0;
  EXPECT_EQ(sys::reg_query_value_ex(key, wide_from_wtf8(nul_value), type, nullptr, size), sys::err::invalid_name);
  EXPECT_EQ(sys::reg_delete_value(key, wide_from_wtf8(nul_value)), sys::err::invalid_name);
  EXPECT_TRUE(changes().empty());
}

TEST_F(RegistryTest, EnumerationThatFailsEverywhereEnds) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\T\\A");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\T", "V", "x");
  m_.add_fault({sim::Call::RegEnumKey, "HKLM\\SOFTWARE\\T", sys::err::access_denied});
  m_.add_fault({sim::Call::RegEnumValue, "HKLM\\SOFTWARE\\T", sys::err::access_denied});
  EXPECT_TRUE(list_subkeys(kMachine, "SOFTWARE\\T").empty());
  EXPECT_TRUE(list_value_names(kMachine, "SOFTWARE\\T").empty());
}

TEST_F(RegistryTest, ValueNamesWithDefaultLargeDataAndSkippedEntries) {
  m_.set_string(Root::LocalMachine, kKey, "", "default");
  m_.set_value(Root::LocalMachine, kKey, "Large", sys::reg::binary, std::vector<uint8_t>(10000, 7));
  m_.set_value(Root::LocalMachine, kKey, "Odd type", 99, {1, 2, 3});
  m_.set_dword(Root::LocalMachine, kKey, "Number", 5);
  sys::Wide bad = u"bad";
  bad.push_back(char16_t(0xD834));
  m_.set_value_wide(Root::LocalMachine, u"SOFTWARE\\Zarvelin Test", bad, sys::reg::sz, with_nuls(u"x", 1));
  m_.set_string(Root::LocalMachine, kKey, std::string(3000, 'n'), "too long a name");
  EXPECT_EQ(list_value_names(kMachine, kKey), (std::vector<std::string>{"", "Large", "Number"}));
  EXPECT_TRUE(list_value_names(kMachine, "SOFTWARE\\Missing").empty());
}

TEST_F(RegistryTest, DeleteValueReportsTheSystemError) {
  m_.set_string(Root::LocalMachine, kKey, "Gone", "x");
  EXPECT_TRUE(delete_value(kMachine, kKey, "Gone").ok());
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, kKey, "Gone"));

  Status missing_value = delete_value(kMachine, kKey, "Gone");
  EXPECT_EQ(missing_value.error(), "The system cannot find the file specified. (os error 2)");
  Status missing_key = delete_value(kMachine, "SOFTWARE\\Missing", "Gone");
  EXPECT_EQ(missing_key.error(), "The system cannot find the file specified. (os error 2)");
}

TEST_F(RegistryTest, DeleteKeyTreeRefusesEmptyPaths) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Keep\\Child");
  for (const char* path : {"", "\\", "\\\\\\\\"}) {
    Status status = delete_key_tree(kMachine, path);
    EXPECT_EQ(status.error(), "порожній шлях") << path;
  }
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Keep\\Child"));
  EXPECT_TRUE(changes().empty());
}

TEST_F(RegistryTest, DeleteKeyTreeUsesTheFittingCall) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Leaf");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Tree\\A\\B", "v", "x");
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Sibling");

  EXPECT_TRUE(delete_key_tree(kMachine, "SOFTWARE\\Leaf").ok());
  EXPECT_TRUE(delete_key_tree(kMachine, "SOFTWARE\\Tree").ok());
  EXPECT_EQ(changes(), (std::vector<std::string>{"RegDeleteKey HKLM\\SOFTWARE\\Leaf",
                                                 "RegDeleteTree HKLM\\SOFTWARE\\Tree"}));
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Tree"));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Sibling"));
}

TEST_F(RegistryTest, DeleteKeyTreeKeepsThePathAsGiven) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\X");
  EXPECT_TRUE(delete_key_tree(kMachine, "SOFTWARE\\X\\").ok());
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\X"));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE"));
}

TEST_F(RegistryTest, DeleteKeyTreeFallsBackAndReportsTreeError) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Stubborn");
  m_.add_fault({sim::Call::RegDeleteKey, "HKLM\\SOFTWARE\\Stubborn", sys::err::access_denied});
  EXPECT_TRUE(delete_key_tree(kMachine, "SOFTWARE\\Stubborn").ok());
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Stubborn"));

  Status missing = delete_key_tree(kMachine, "SOFTWARE\\Never");
  EXPECT_EQ(missing.error(), "The system cannot find the file specified. (os error 2)");

  m_.create_key(Root::LocalMachine, "SOFTWARE\\Locked\\Child");
  m_.add_fault({sim::Call::RegDeleteTree, "HKLM\\SOFTWARE\\Locked", sys::err::access_denied});
  EXPECT_EQ(delete_key_tree(kMachine, "SOFTWARE\\Locked").error(), "Access is denied. (os error 5)");
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Locked\\Child"));
}

TEST_F(RegistryTest, ListsAreCompleteBeforeTheCallerDeletes) {
  for (const char* name : {"A", "B", "C", "D"}) {
    m_.create_key(Root::LocalMachine, std::string("SOFTWARE\\Many\\") + name);
    m_.set_string(Root::LocalMachine, "SOFTWARE\\Many", name, "x");
  }
  for (const auto& name : list_subkeys(kMachine, "SOFTWARE\\Many")) {
    EXPECT_TRUE(delete_key_tree(kMachine, "SOFTWARE\\Many\\" + name).ok());
  }
  for (const auto& name : list_value_names(kMachine, "SOFTWARE\\Many")) {
    EXPECT_TRUE(delete_value(kMachine, "SOFTWARE\\Many", name).ok());
  }
  EXPECT_TRUE(m_.subkey_names(Root::LocalMachine, "SOFTWARE\\Many").empty());
  EXPECT_TRUE(list_value_names(kMachine, "SOFTWARE\\Many").empty());
}

}  // namespace
}  // namespace zv
