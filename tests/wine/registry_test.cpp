// Registry routines against Wine's real registry.
#include <winternl.h>

#include <algorithm>

#include "os/registry.h"
#include "os/sys_registry.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class WineRegistry : public RegistryTest {};

struct TextCase {
  const char* label;
  DWORD type;
  std::wstring units;  // stored exactly, NULs included
  std::optional<std::string> expected;
};

TEST_F(WineRegistry, ValuesReadAsTextByType) {
  const DWORD number = 42;
  const TextCase cases[] = {
      {"multi_sz", REG_MULTI_SZ, std::wstring(L"one\0two\0\0", 9), "one\ntwo"},
      {"multi_sz_empty_inner", REG_MULTI_SZ, std::wstring(L"a\0\0b\0\0", 6), "a\n\nb"},
      {"sz_trailing_nuls", REG_SZ, std::wstring(L"value\0\0\0", 8), "value"},
      {"sz_without_nul", REG_SZ, L"bare", "bare"},
      {"sz_embedded_nul", REG_SZ, std::wstring(L"shown\0hidden\r\n\0", 15), "shown"},
      {"expand_sz_unexpanded", REG_EXPAND_SZ, std::wstring(L"%SystemRoot%\\x\0", 15),
       "%SystemRoot%\\x"},
      {"sz_unicode", REG_SZ, std::wstring(L"\u0444\u0430\u0439\u043b\0", 5), "файл"},
      {"sz_unpaired_surrogate", REG_SZ, std::wstring(L"a\xD800z\0", 4), "a\xEF\xBF\xBDz"},
  };
  for (const auto& c : cases) {
    set_text("", to_wstring(c.label), c.type, c.units);
  }
  set_value("", L"dword", REG_DWORD, &number, sizeof number);
  set_value("", L"binary", REG_BINARY, "ab\0\0", 4);

  for (const auto& c : cases) {
    EXPECT_EQ(read_string_value(hkcu(), path(), c.label), c.expected) << c.label;
  }
  EXPECT_EQ(read_string_value(hkcu(), path(), "dword"), std::nullopt);
  EXPECT_EQ(read_string_value(hkcu(), path(), "binary"), std::nullopt);
  EXPECT_EQ(read_string_value(hkcu(), path(), "missing"), std::nullopt);
  EXPECT_EQ(read_string_value(hkcu(), path("NoSuchKey"), "multi_sz"), std::nullopt);
}

TEST_F(WineRegistry, NumbersAndKeyContentsByTheRoutines) {
  const DWORD number = 0x01020304;
  const uint8_t big_endian[4] = {0x01, 0x02, 0x03, 0x04};
  const uint64_t wide_number = 7;
  set_value("", L"le", REG_DWORD, &number, sizeof number);
  set_value("", L"be", REG_DWORD_BIG_ENDIAN, big_endian, sizeof big_endian);
  set_value("", L"short", REG_DWORD, &number, 2);
  set_value("", L"qword", REG_QWORD, &wide_number, sizeof wide_number);
  set_value("", L"binary", REG_BINARY, &number, sizeof number);
  EXPECT_EQ(read_dword_value(hkcu(), path(), "le"), 0x01020304u);
  EXPECT_EQ(read_dword_value(hkcu(), path(), "be"), 0x01020304u);
  for (const char* absent : {"short", "qword", "binary", "missing"}) {
    EXPECT_EQ(read_dword_value(hkcu(), path(), absent), std::nullopt) << absent;
  }

  create_key("Empty");
  set_text("WithValue", L"", REG_SZ, std::wstring(L"x\0", 2));
  create_key("WithKey\\Below");
  EXPECT_TRUE(key_is_empty(hkcu(), path("Empty")));
  for (const char* full : {"WithValue", "WithKey", "Missing"}) EXPECT_FALSE(key_is_empty(hkcu(), path(full))) << full;
  EXPECT_TRUE(zv::key_exists(hkcu(), path("Empty")));
  EXPECT_FALSE(zv::key_exists(hkcu(), path("Missing")));
}

TEST_F(WineRegistry, LongValueAndDefaultValueAreReadWhole) {
  // Larger than the first 2048-byte read: the buffer must grow to the size
  // the system reports.
  std::wstring long_text(3000, L'x');
  long_text.back() = L'y';
  set_text("", L"long", REG_SZ, long_text + L'\0');
  set_text("", L"", REG_SZ, std::wstring(L"default\0", 8));

  EXPECT_EQ(read_string_value(hkcu(), path(), "long"), from_wstring(long_text));
  EXPECT_EQ(read_string_value(hkcu(), path(), ""), "default");
}

TEST_F(WineRegistry, ListsSubkeysAndValueNames) {
  create_key("Alpha");
  create_key("Beta\\Nested");  // only direct subkeys are listed
  create_key("\u0413\u0430\u043c\u043c\u0430");
  std::string big(5000, 'b');  // value data larger than the first data buffer
  set_value("", L"big", REG_BINARY, big.data(), big.size());
  set_text("", L"text", REG_SZ, std::wstring(L"t\0", 2));
  set_text("", L"", REG_SZ, std::wstring(L"d\0", 2));

  EXPECT_THAT(list_subkeys(hkcu(), path()), UnorderedElementsAre("Alpha", "Beta", "Гамма"));
  EXPECT_THAT(list_subkeys(hkcu(), path("Beta")), ElementsAre("Nested"));
  EXPECT_THAT(list_subkeys(hkcu(), path("Alpha")), ElementsAre());
  EXPECT_THAT(list_value_names(hkcu(), path()), UnorderedElementsAre("big", "text", ""));
  EXPECT_THAT(list_value_names(hkcu(), path("Alpha")), ElementsAre());
}

// One read of a key, opened relative to an open parent, gives what the
// routines that open the key for each listing and value give.
TEST_F(WineRegistry, ReadKeyThroughAParentGivesWhatTheRoutinesGive) {
  create_key("Ext\\OpenWithProgids");
  create_key("Ext\\Word.Document.12");
  std::wstring long_text(3000, L'x');
  set_text("Ext", L"", REG_SZ, std::wstring(L"Word.Document.12\0", 17));
  set_text("Ext", L"Content Type", REG_SZ, long_text + L'\0');
  const DWORD number = 5;
  set_value("Ext", L"Number", REG_DWORD, &number, sizeof number);

  const std::optional<sys::RegKey> parent = open_key_for_reading(hkcu(), path());
  ASSERT_TRUE(parent.has_value());
  const std::optional<KeyContents> both = read_key(*parent, "Ext", KeyParts::Both);
  ASSERT_TRUE(both.has_value());
  EXPECT_THAT(both->subkeys, UnorderedElementsAre("OpenWithProgids", "Word.Document.12"));
  EXPECT_THAT(both->value_names(), UnorderedElementsAre("", "Content Type", "Number"));
  for (const char* name : {"", "Content Type", "content type", "Number", "Missing"}) {
    EXPECT_EQ(both->text(name), read_string_value(hkcu(), path("Ext"), name)) << name;
  }

  // One value by its name, through the same handle as the subkeys.
  const std::optional<KeyContents> named = read_key(*parent, "Ext", KeyParts::Subkeys, "");
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->subkeys.size(), 2u);
  EXPECT_EQ(named->text(""), "Word.Document.12");
  EXPECT_EQ(named->values.size(), 1u);
  const std::optional<KeyContents> missing_value = read_key(*parent, "Ext", KeyParts::None, "Missing");
  ASSERT_TRUE(missing_value.has_value());
  EXPECT_TRUE(missing_value->values.empty());
  EXPECT_TRUE(missing_value->subkeys.empty());

  EXPECT_EQ(read_key(*parent, "NoSuchKey", KeyParts::None), std::nullopt);
  EXPECT_EQ(read_key(*parent, std::string_view("Ext\0x", 5), KeyParts::None), std::nullopt);
}

TEST_F(WineRegistry, NamesThatAreNotValidUtf16AreSkipped) {
  create_key("Good");
  HKEY key = nullptr;
  std::wstring bad = to_wstring(path()) + L"\\bad\xD800";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, bad.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  set_text("", L"ok", REG_SZ, std::wstring(L"1\0", 2));
  set_text("", L"odd\xDC00", REG_SZ, std::wstring(L"2\0", 2));

  EXPECT_THAT(list_subkeys(hkcu(), path()), ElementsAre("Good"));
  EXPECT_THAT(list_value_names(hkcu(), path()), ElementsAre("ok"));
}

TEST_F(WineRegistry, ListingAMissingKeyIsEmpty) {
  EXPECT_THAT(list_subkeys(hkcu(), path("Missing")), ElementsAre());
  EXPECT_THAT(list_value_names(hkcu(), path("Missing")), ElementsAre());
}

TEST_F(WineRegistry, DeleteValueRemovesOnlyThatValue) {
  set_text("", L"gone", REG_SZ, std::wstring(L"1\0", 2));
  set_text("", L"kept", REG_SZ, std::wstring(L"2\0", 2));

  EXPECT_TRUE(delete_value(hkcu(), path(), "gone").ok());
  EXPECT_FALSE(value_exists("", L"gone"));
  EXPECT_TRUE(value_exists("", L"kept"));

  Status again = delete_value(hkcu(), path(), "gone");
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(again.error().ends_with(" (os error 2)")) << again.error();

  Status no_key = delete_value(hkcu(), path("Missing"), "kept");
  ASSERT_FALSE(no_key.ok());
  EXPECT_TRUE(no_key.error().ends_with("(os error 2)")) << no_key.error();
}

TEST_F(WineRegistry, DeleteKeyTreeWithoutSubkeys) {
  create_key("Leaf");
  set_text("Leaf", L"v", REG_SZ, std::wstring(L"x\0", 2));
  create_key("Sibling");

  EXPECT_TRUE(delete_key_tree(hkcu(), path("Leaf")).ok());
  EXPECT_FALSE(key_exists("Leaf"));
  EXPECT_TRUE(key_exists("Sibling"));
}

TEST_F(WineRegistry, DeleteKeyTreeWithSubkeys) {
  create_key("Tree\\A\\Deep");
  create_key("Tree\\B");
  set_text("Tree\\A\\Deep", L"v", REG_SZ, std::wstring(L"x\0", 2));
  create_key("Sibling");

  Status s = delete_key_tree(hkcu(), path("Tree"));
  EXPECT_TRUE(s.ok()) << s.error();
  EXPECT_FALSE(key_exists("Tree"));
  EXPECT_TRUE(key_exists("Sibling"));
}

TEST_F(WineRegistry, DeleteKeyTreeOfMissingKeyFailsWithCode2) {
  Status s = delete_key_tree(hkcu(), path("Missing"));
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().ends_with(" (os error 2)")) << s.error();
}

TEST_F(WineRegistry, DeleteKeyTreeWithEmptyPathTouchesNothing) {
  create_key("Child");
  set_text("", L"v", REG_SZ, std::wstring(L"x\0", 2));
  // The root handed over is the fixture key itself: were the empty path to
  // reach the system, it would empty this key.
  sys::RegKey root;
  ASSERT_EQ(sys::reg_open_key_ex(hkcu(), wide_from_wtf8(path()), sys::reg::key_all_access, root),
            sys::err::success);

  for (const char* empty : {"", "\\", "\\\\\\\\"}) {
    Status s = delete_key_tree(root, empty);
    ASSERT_FALSE(s.ok()) << "'" << empty << "'";
    EXPECT_EQ(s.error(), "порожній шлях");
  }
  EXPECT_TRUE(key_exists("Child"));
  EXPECT_TRUE(value_exists("", L"v"));
}

// The native API names keys by counted strings, so a key name may hold a NUL;
// an unelevated user can make one in their own hive. Such a key, created
// with NtCreateKey, with the calls that the Win32 functions cannot make.
class NativeKey {
 public:
  using NtCreateKeyFn = LONG(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, ULONG, PUNICODE_STRING, ULONG,
                                     PULONG);
  using NtSetValueKeyFn = LONG(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
  using NtDeleteKeyFn = LONG(NTAPI*)(HANDLE);

  // Creates `name` (units as given, NULs included) below the open key.
  NativeKey(HKEY parent, std::wstring name) : name_(std::move(name)) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    create_ = reinterpret_cast<NtCreateKeyFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateKey")));
    set_ = reinterpret_cast<NtSetValueKeyFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetValueKey")));
    delete_ = reinterpret_cast<NtDeleteKeyFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDeleteKey")));
    if (!create_ || !set_ || !delete_) return;
    UNICODE_STRING counted{static_cast<USHORT>(name_.size() * sizeof(wchar_t)),
                           static_cast<USHORT>(name_.size() * sizeof(wchar_t)), name_.data()};
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = parent;
    attributes.ObjectName = &counted;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    status_ = create_(&handle_, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, nullptr);
  }
  ~NativeKey() {
    // Deleted by its handle: a Win32 deletion of the parent's tree would
    // enumerate the name and, cut at the NUL, work on the parent again.
    if (handle_) {
      delete_(handle_);
      CloseHandle(handle_);
    }
  }
  bool created() const { return handle_ != nullptr && status_ == 0; }
  LONG status() const { return status_; }
  // A value whose name holds the units given, NULs included.
  LONG set_text(std::wstring name, std::wstring text, HANDLE key = nullptr) {
    UNICODE_STRING counted{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                           static_cast<USHORT>(name.size() * sizeof(wchar_t)), name.data()};
    text.push_back(L'\0');
    return set_(key ? key : handle_, &counted, 0, REG_SZ, text.data(), static_cast<ULONG>(text.size() * sizeof(wchar_t)));
  }

 private:
  std::wstring name_;
  NtCreateKeyFn create_ = nullptr;
  NtSetValueKeyFn set_ = nullptr;
  NtDeleteKeyFn delete_ = nullptr;
  HANDLE handle_ = nullptr;
  LONG status_ = -1;
};

const std::wstring kNulName(L"\0VisioO365", 10);

// A run stopped inside the test would leave the key behind, and the fixture's
// own clean-up (a Win32 tree deletion) cannot remove it: it goes first here.
class WineRegistryNul : public WineRegistry {
 protected:
  void SetUp() override {
    HKEY parent = nullptr;
    const std::wstring fixture = L"Software\\ZarvelinTest\\" + to_wstring(current_test_name());
    if (RegOpenKeyExW(HKEY_CURRENT_USER, fixture.c_str(), 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
      { NativeKey leftover(parent, kNulName); }
      RegCloseKey(parent);
    }
    WineRegistry::SetUp();
  }
};

TEST_F(WineRegistryNul, NamesWithANulAreSkippedAndNeverNameTheirParent) {
  create_key("Visible");
  set_text("", L"DisplayName", REG_SZ, std::wstring(L"the parent's value\0", 19));
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, to_wstring(path()).c_str(), 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  NativeKey nul_key(parent, kNulName);
  ASSERT_TRUE(nul_key.created()) << std::hex << nul_key.status();
  ASSERT_EQ(nul_key.set_text(L"DisplayName", L"Microsoft Visio"), 0);
  ASSERT_EQ(nul_key.set_text(std::wstring(L"Display\0Name", 12), L"hidden", parent), 0);
  RegCloseKey(parent);

  // Wine keeps and enumerates the whole name, as Windows does.
  std::vector<std::wstring> raw;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, to_wstring(path()).c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    raw.emplace_back(name, length);
  }
  RegCloseKey(key);
  EXPECT_THAT(raw, UnorderedElementsAre(kNulName, L"Visible"));

  const std::string nul_path = path() + "\\" + std::string("\0VisioO365", 10);
  EXPECT_THAT(list_subkeys(hkcu(), path()), ElementsAre("Visible"));
  EXPECT_THAT(list_value_names(hkcu(), path()), ElementsAre("DisplayName"));
  EXPECT_EQ(read_string_value(hkcu(), nul_path, "DisplayName"), std::nullopt);
  EXPECT_EQ(read_string_value(hkcu(), path(), std::string("Display\0Name", 12)), std::nullopt);
  EXPECT_EQ(delete_key_tree(hkcu(), nul_path).error(), "the path holds a NUL character");
  EXPECT_EQ(delete_value(hkcu(), path(), std::string("Display\0Name", 12)).error(), "the path holds a NUL character");
  sys::RegKey opened;
  EXPECT_EQ(sys::reg_open_key_ex(hkcu(), wide_from_wtf8(nul_path), sys::reg::key_read, opened), ERROR_INVALID_NAME);
  EXPECT_EQ(sys::reg_delete_tree(hkcu(), wide_from_wtf8(nul_path)), ERROR_INVALID_NAME);
  EXPECT_EQ(sys::reg_delete_key_ex(hkcu(), wide_from_wtf8(nul_path), 0, 0), ERROR_INVALID_NAME);

  EXPECT_TRUE(key_exists("Visible"));
  EXPECT_TRUE(value_exists("", L"DisplayName"));
}

TEST_F(WineRegistry, StringValueIsWrittenWithItsTerminatorAndReadBack) {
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

TEST_F(WineRegistry, PredefinedRootsWorkAsRoots) {
  // The machine hive holds the Windows version the context reads.
  EXPECT_TRUE(read_string_value(sys::predefined_key(sys::reg::hkey_local_machine),
                                "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                "CurrentBuildNumber")
                  .has_value());
  EXPECT_FALSE(list_subkeys(sys::predefined_key(sys::reg::hkey_users), "").empty());
}

}  // namespace
}  // namespace zv::wine
