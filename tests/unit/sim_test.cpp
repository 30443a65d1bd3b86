// The simulated machine's own Windows-like behaviour, as the code above the
// seam relies on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os/sim/machine.h"
#include "os/sys.h"
#include "os/sys_child.h"
#include "os/sys_com.h"
#include "os/sys_environment.h"
#include "os/sys_errors.h"
#include "os/sys_files.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "os/sys_startup.h"
#include "os/sys_time.h"
#include "os/sys_wmi.h"
#include "text/utf.h"

namespace zv {
namespace {

using sim::Call;
using sim::Machine;
using sim::Root;
using sys::Wide;

constexpr uint32_t kBadPathname = 161;
constexpr uint32_t kKeyDeleted = 1018;
constexpr uint32_t kDirectoryInvalid = 267;
constexpr uint32_t kCantResolve = 1921;

sys::RegKey hklm() { return sys::predefined_key(sys::reg::hkey_local_machine); }

Wide w(std::string_view text) { return wide_from_wtf8(text); }

class SimMachineTest : public ::testing::Test {
 protected:
  Machine m;
  sim::SimInstall install{m};

  sys::RegKey open(std::string_view path, uint32_t access = sys::reg::key_read) {
    sys::RegKey key;
    EXPECT_EQ(sys::reg_open_key_ex(hklm(), w(path), access, key), 0u) << path;
    return key;
  }

  static std::vector<std::string> subkeys(const sys::RegKey& key) {
    std::vector<std::string> names;
    char16_t name[256];
    for (uint32_t i = 0;; ++i) {
      uint32_t len = 256;
      const uint32_t rc = sys::reg_enum_key_ex(key, i, name, len);
      if (rc == sys::err::no_more_items) break;
      EXPECT_EQ(rc, 0u);
      names.push_back(wtf8_from_wide(Wide(name, len)));
    }
    return names;
  }

  // Names of a folder listing in enumeration order; the error when it fails.
  static std::vector<std::string> listing(std::string_view pattern, uint32_t* error = nullptr) {
    std::vector<std::string> names;
    sys::FindHandle find;
    sys::FindData data;
    const uint32_t rc = sys::find_first_file(w(pattern), find, data);
    if (error != nullptr) *error = rc;
    if (rc != 0) return names;
    do {
      names.push_back(wtf8_from_wide(data.name));
    } while (sys::find_next_file(find, data) == 0);
    return names;
  }
};

// ---- Registry -------------------------------------------------------------

TEST_F(SimMachineTest, SubkeysEnumerateSortedWithoutCaseAndKeepTheirSpelling) {
  for (const char* name : {"beta", "Gamma", "ALPHA", "a_b", "AB"}) {
    m.create_key(Root::LocalMachine, std::string("S\\") + name);
  }
  // Sorted as the system does, by upper-cased name ('_' after the letters).
  EXPECT_EQ(subkeys(open("s")), (std::vector<std::string>{"AB", "ALPHA", "a_b", "beta", "Gamma"}));
  EXPECT_EQ(m.subkey_names(Root::LocalMachine, "S"), subkeys(open("S")));

  // An open handle sees keys added while it enumerates.
  sys::RegKey key = open("S");
  char16_t name[16];
  uint32_t len = 16;
  ASSERT_EQ(sys::reg_enum_key_ex(key, 1, name, len), 0u);
  m.create_key(Root::LocalMachine, "S\\AA");
  len = 16;
  ASSERT_EQ(sys::reg_enum_key_ex(key, 1, name, len), 0u);
  EXPECT_EQ(Wide(name, len), u"AB");
}

TEST_F(SimMachineTest, ValuesEnumerateInCreationOrderAndKeepTheirPlaceWhenRewritten) {
  m.set_dword(Root::LocalMachine, "K", "Zed", 1);
  m.set_string(Root::LocalMachine, "K", "", "default");
  m.set_dword(Root::LocalMachine, "K", "alpha", 2);
  m.set_dword(Root::LocalMachine, "K", "ZED", 3);  // same value, other case
  sys::RegKey key = open("K");
  std::vector<std::string> names;
  char16_t name[64];
  for (uint32_t i = 0;; ++i) {
    uint32_t len = 64, type = 0, size = 0;
    const uint32_t rc = sys::reg_enum_value(key, i, name, len, type, nullptr, size);
    if (rc == sys::err::no_more_items) break;
    ASSERT_EQ(rc, 0u);
    names.push_back(wtf8_from_wide(Wide(name, len)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zed", "", "alpha"}));
  EXPECT_EQ(m.value_data(Root::LocalMachine, "k", "zed"), (std::vector<uint8_t>{3, 0, 0, 0}));
}

TEST_F(SimMachineTest, QueryAndEnumerationFollowTheMoreDataProtocol) {
  m.set_string(Root::LocalMachine, "K", "Path", "abc");  // 8 bytes with the NUL
  sys::RegKey key = open("K");
  uint32_t type = 0, size = 0;
  EXPECT_EQ(sys::reg_query_value_ex(key, u"PATH", type, nullptr, size), 0u);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, sys::reg::sz);
  uint8_t buffer[8];
  size = 7;
  EXPECT_EQ(sys::reg_query_value_ex(key, u"Path", type, buffer, size), sys::err::more_data);
  EXPECT_EQ(size, 8u);
  size = 8;
  EXPECT_EQ(sys::reg_query_value_ex(key, u"Path", type, buffer, size), 0u);
  EXPECT_EQ(buffer[0], 'a');
  EXPECT_EQ(sys::reg_query_value_ex(key, u"Other", type, buffer, size), sys::err::file_not_found);

  char16_t name[8];
  uint32_t len = 4;  // "Path" needs 5 units with its NUL
  uint32_t data_size = 0;
  EXPECT_EQ(sys::reg_enum_value(key, 0, name, len, type, nullptr, data_size), sys::err::more_data);
  len = 5;
  data_size = 2;
  EXPECT_EQ(sys::reg_enum_value(key, 0, name, len, type, buffer, data_size), sys::err::more_data);
  EXPECT_EQ(data_size, 8u);
  EXPECT_EQ(sys::reg_enum_value(key, 1, name, len, type, nullptr, data_size), sys::err::no_more_items);

  m.create_key(Root::LocalMachine, "K\\Subkey");
  len = 6;
  EXPECT_EQ(sys::reg_enum_key_ex(key, 0, name, len), sys::err::more_data);
  len = 7;
  EXPECT_EQ(sys::reg_enum_key_ex(key, 0, name, len), 0u);
  EXPECT_EQ(len, 6u);
  EXPECT_EQ(sys::reg_enum_key_ex(key, 1, name, len), sys::err::no_more_items);
}

TEST_F(SimMachineTest, OpenKeyPathsAreCheckedLikeTheSystem) {
  m.create_key(Root::LocalMachine, "SOFTWARE\\X");
  struct Case {
    const char* path;
    uint32_t rc;
  } cases[] = {{"software\\x", 0},         {"SOFTWARE\\X\\", 0},
               {"", 0},                    {"\\SOFTWARE\\X", kBadPathname},
               {"SOFTWARE\\Y", 2},         {"SOFTWARE\\X\\Y", 2}};
  for (const Case& c : cases) {
    sys::RegKey key;
    EXPECT_EQ(sys::reg_open_key_ex(hklm(), w(c.path), sys::reg::key_read, key), c.rc) << c.path;
    EXPECT_EQ(static_cast<bool>(key), c.rc == 0) << c.path;
    if (key) {
      EXPECT_NE(key.value(), sys::reg::hkey_local_machine);
      EXPECT_TRUE(key.owned());
    }
  }
  // The user hives are trees of their own.
  m.create_key(Root::Users, "S-1-5-21-9\\Software");
  sys::RegKey key;
  EXPECT_EQ(sys::reg_open_key_ex(sys::predefined_key(sys::reg::hkey_current_user), u"S-1-5-21-9",
                                 sys::reg::key_read, key),
            2u);
  EXPECT_EQ(sys::reg_open_key_ex(sys::predefined_key(sys::reg::hkey_users), u"S-1-5-21-9\\software",
                                 sys::reg::key_read, key),
            0u);
}

TEST_F(SimMachineTest, KeyDeletionRules) {
  m.create_key(Root::LocalMachine, "A\\B\\C");
  m.set_dword(Root::LocalMachine, "A", "v", 1);
  // RegDeleteKeyExW refuses a key with subkeys; RegDeleteTreeW takes it all.
  EXPECT_EQ(sys::reg_delete_key_ex(hklm(), u"A", 0, 0), sys::err::access_denied);
  EXPECT_EQ(sys::reg_delete_key_ex(hklm(), u"A\\B\\C", 0, 0), 0u);
  EXPECT_EQ(sys::reg_delete_key_ex(hklm(), u"A\\B\\C", 0, 0), sys::err::file_not_found);
  m.create_key(Root::LocalMachine, "A\\B\\C");

  // Through a read-only handle nothing can be deleted; with an empty path the
  // tree's root stays.
  sys::RegKey read = open("A");
  EXPECT_EQ(sys::reg_delete_value(read, u"v"), sys::err::access_denied);
  sys::RegKey all = open("A", sys::reg::key_all_access);
  EXPECT_EQ(sys::reg_delete_tree(all, u""), 0u);
  EXPECT_TRUE(m.key_exists(Root::LocalMachine, "A"));
  EXPECT_FALSE(m.key_exists(Root::LocalMachine, "A\\B"));
  EXPECT_FALSE(m.value_exists(Root::LocalMachine, "A", "v"));

  // Handles to a deleted key fail afterwards.
  sys::RegKey held = open("A");
  EXPECT_EQ(sys::reg_delete_tree(hklm(), u"a"), 0u);
  EXPECT_EQ(sys::reg_delete_tree(hklm(), u"a"), sys::err::file_not_found);
  char16_t name[8];
  uint32_t len = 8;
  EXPECT_EQ(sys::reg_enum_key_ex(held, 0, name, len), kKeyDeleted);
  EXPECT_EQ(sys::reg_delete_value(all, u"v"), kKeyDeleted);
  EXPECT_EQ(m.changes(), (std::vector<std::string>{"RegDeleteKey HKLM\\A\\B\\C", "RegDeleteTree HKLM\\A",
                                                   "RegDeleteTree HKLM\\a"}));
}

// ---- Files ----------------------------------------------------------------

TEST_F(SimMachineTest, ListingsStartWithDotsAndSortLikeNtfs) {
  m.add_file("C:\\D\\b.txt", 1);
  m.add_file("C:\\D\\A.txt", 2);
  m.add_folder("C:\\D\\c");
  EXPECT_EQ(listing("c:/d\\*"), (std::vector<std::string>{".", "..", "A.txt", "b.txt", "c"}));
  EXPECT_EQ(listing("C:\\*"), (std::vector<std::string>{"D"}));  // a drive root has no dots
  uint32_t error = 0;
  listing("C:\\missing\\*", &error);
  EXPECT_EQ(error, sys::err::path_not_found);
  listing("C:\\D\\b.txt\\*", &error);
  EXPECT_EQ(error, kDirectoryInvalid);

  // The listing is the folder as it was when it was opened.
  sys::FindHandle find;
  sys::FindData data;
  ASSERT_EQ(sys::find_first_file(u"C:\\D\\*", find, data), 0u);
  ASSERT_EQ(sys::delete_file(u"C:\\D\\b.txt"), 0u);
  std::vector<std::string> names;
  while (sys::find_next_file(find, data) == 0) names.push_back(wtf8_from_wide(data.name));
  EXPECT_EQ(names, (std::vector<std::string>{"..", "A.txt", "b.txt", "c"}));
  EXPECT_EQ(sys::find_next_file(find, data), sys::err::no_more_files);
}

TEST_F(SimMachineTest, JunctionsAreFollowedThroughButNotAtTheEnd) {
  m.add_file("C:\\T\\f.txt", 5);
  m.add_junction("C:\\J", "C:\\T");
  EXPECT_EQ(listing("C:\\J\\*"), (std::vector<std::string>{".", "..", "f.txt"}));
  uint32_t attributes = 0, tag = 0;
  EXPECT_EQ(sys::get_file_attributes(u"C:\\J", attributes), 0u);
  EXPECT_EQ(attributes, sys::file::attribute_directory | sys::file::attribute_reparse_point);
  EXPECT_EQ(sys::get_file_attributes_followed(u"C:\\J", attributes), 0u);
  EXPECT_EQ(attributes, sys::file::attribute_directory);
  EXPECT_EQ(sys::get_attribute_tag(u"C:\\J", attributes, tag), 0u);
  EXPECT_EQ(tag, sys::file::reparse_tag_mount_point);
  EXPECT_EQ(sys::get_attribute_tag(u"C:\\J\\F.TXT", attributes, tag), 0u);
  EXPECT_EQ(tag, 0u);

  // Removing the junction leaves its non-empty target alone.
  EXPECT_EQ(sys::remove_directory(u"C:\\J"), 0u);
  EXPECT_FALSE(m.exists("C:\\J"));
  EXPECT_TRUE(m.exists("C:\\T\\f.txt"));

  m.add_junction("C:\\Broken", "C:\\Nowhere");
  m.add_junction("C:\\Loop", "C:\\Loop");
  EXPECT_EQ(sys::get_file_attributes(u"C:\\Broken", attributes), 0u);
  EXPECT_EQ(sys::get_file_attributes_followed(u"C:\\Broken", attributes), sys::err::file_not_found);
  EXPECT_EQ(sys::get_file_attributes_followed(u"C:\\Loop", attributes), kCantResolve);
}

TEST_F(SimMachineTest, DeletionRulesOfFilesAndFolders) {
  m.add_file("C:\\D\\ro.txt", 100, sys::file::attribute_readonly);
  m.add_file("C:\\D\\open.txt", 10);
  m.hold_open("C:\\D\\open.txt");
  m.set_drive('C', sys::file::drive_fixed, 1000);
  struct Case {
    uint32_t (*call)(sys::WideView);
    const char16_t* path;
    uint32_t rc;
  } cases[] = {
      {sys::delete_file, u"C:\\D\\ro.txt", sys::err::access_denied},
      {sys::delete_file, u"C:\\D\\open.txt", sys::err::sharing_violation},
      {sys::delete_file_posix, u"C:\\D\\open.txt", sys::err::sharing_violation},
      {sys::delete_file, u"C:\\D", sys::err::access_denied},
      {sys::delete_file, u"C:\\D\\none.txt", sys::err::file_not_found},
      {sys::remove_directory, u"C:\\D", sys::err::dir_not_empty},
      {sys::delete_file_posix, u"C:\\D", sys::err::dir_not_empty},
      {sys::remove_directory, u"C:\\D\\ro.txt", kDirectoryInvalid},
      {sys::remove_directory, u"C:\\X\\Y", sys::err::path_not_found},
      {sys::delete_file_posix, u"C:\\D\\ro.txt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(c.path), c.rc) << wtf8_from_wide(c.path);
  }
  EXPECT_EQ(m.free_bytes('C'), 1100u);  // the deleted file's size is free again
  EXPECT_EQ(m.changes(), std::vector<std::string>{"DeleteFilePosix C:\\D\\ro.txt"});
  m.release("C:\\D\\open.txt");
  EXPECT_EQ(sys::delete_file(u"C:\\D\\open.txt"), 0u);
  EXPECT_EQ(sys::remove_directory(u"c:\\d\\"), 0u);
  EXPECT_EQ(m.all_paths(), std::vector<std::string>{});
}

TEST_F(SimMachineTest, PathFormsAndLongPaths) {
  std::string deep = "C:";
  while (deep.size() < 32000) deep += "\\" + std::string(200, 'n');
  m.add_file(deep + "\\f", 1);
  uint32_t attributes = 0;
  EXPECT_EQ(sys::get_file_attributes(w("\\\\?\\" + deep + "\\F"), attributes), 0u);
  EXPECT_EQ(attributes, sys::file::attribute_archive);
  // The short form stops at MAX_PATH, counted on the resolved path.
  EXPECT_EQ(sys::get_file_attributes(w(deep + "/f"), attributes), 206u);
  const std::string at_259 = "C:\\" + std::string(256, 'p');
  m.add_file(at_259, 1);
  EXPECT_EQ(sys::get_file_attributes(w(at_259), attributes), 0u);
  EXPECT_EQ(sys::get_file_attributes(w("C:\\x\\..\\" + at_259.substr(3)), attributes), 0u);
  EXPECT_EQ(sys::get_file_attributes(w(at_259 + "q"), attributes), 206u);
  EXPECT_EQ(sys::get_file_attributes(w("C:\\" + std::string(32767, 'x')), attributes), 206u);
  EXPECT_EQ(sys::get_file_attributes(u"relative\\f", attributes), sys::err::path_not_found);
  EXPECT_EQ(sys::get_drive_type(u"C:\\"), sys::file::drive_fixed);
  EXPECT_EQ(sys::get_drive_type(u"Q:\\"), 1u);
  uint64_t free = 0;
  EXPECT_EQ(sys::get_disk_free_space_ex(u"Q:\\", free), sys::err::path_not_found);
}

// Outside the "\\?\" form Win32 trims a component's final dot and the last
// component's final dots and blanks, and refuses a separator after a file
// name; in that form every name is taken exactly.
TEST_F(SimMachineTest, PathsAreReadAsWin32ReadsThem) {
  m.add_file("C:\\Office\\WINWORD.EXE", 10);
  m.add_file("C:\\Office\\trailingdot.", 20);
  m.add_file("C:\\Office\\trailing blank ", 30);
  m.add_folder("C:\\Office\\dotdir.");
  struct Case {
    const char* path;
    uint32_t error;
  };
  const Case cases[] = {
      {"C:\\Office\\WINWORD.EXE.", 0},
      {"C:\\Office\\WINWORD.EXE . .", 0},
      {"C:\\Office.\\WINWORD.EXE", 0},
      {"C:\\Office\\WINWORD.EXE\\", sys::err::path_not_found},
      {"C:\\Office\\WINWORD.EXE\\x", sys::err::path_not_found},
      {"C:\\Office\\", 0},
      {"C:\\Office\\trailingdot.", sys::err::file_not_found},
      {"C:\\Office\\trailing blank ", sys::err::file_not_found},
      {"C:\\Office\\dotdir.", sys::err::file_not_found},
      {"\\\\?\\C:\\Office\\trailingdot.", 0},
      {"\\\\?\\C:\\Office\\trailing blank ", 0},
      {"\\\\?\\C:\\Office\\dotdir.", 0},
      {"\\\\?\\C:\\Office\\WINWORD.EXE.", sys::err::file_not_found},
      {"\\\\?\\C:\\Office\\WINWORD.EXE\\", sys::err::path_not_found},
      {"\\\\?\\C:\\Office\\..\\Office\\WINWORD.EXE", sys::err::path_not_found},
  };
  for (const Case& c : cases) {
    uint32_t attributes = 0;
    EXPECT_EQ(sys::get_file_attributes(w(c.path), attributes), c.error) << c.path;
  }
  Wide full;
  m.set_current_directory("C:\\Office");
  for (const auto& [in, out] : std::vector<std::pair<const char*, const char*>>{
           {"a.txt", "C:\\Office\\a.txt"},
           {"..\\x\\.\\y. ", "C:\\x\\y"},
           {"\\top", "C:\\top"},
           {"D:rel", "D:\\rel"},
           {"C:rel", "C:\\Office\\rel"},
           {"C:/a/b/", "C:\\a\\b\\"},
           {"\\\\?\\C:\\a.\\..", "\\\\?\\C:\\a.\\.."},
       }) {
    ASSERT_EQ(sys::get_full_path_name(w(in), full), 0u) << in;
    EXPECT_EQ(wtf8_from_wide(full), out) << in;
  }
  EXPECT_EQ(sys::get_full_path_name(Wide(u"a\0b", 3), full), sys::err::invalid_name);
}

// Files created by the machine's own API, as scenario files and shell links,
// carry the archive attribute like every file Windows creates; shell links
// have the sizes the shell saves them with.
TEST_F(SimMachineTest, FilesHaveTheArchiveAttributeAndLinksTheirSavedSize) {
  m.add_file("C:\\a\\plain.txt", 1);
  m.add_file("C:\\a\\readonly.txt", 1, sys::file::attribute_readonly);
  m.add_file("C:\\a\\hidden.txt", 1, sys::file::attribute_hidden);
  m.add_shell_link("C:\\a\\Word.lnk", "C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE");
  m.add_folder("C:\\a\\dir");
  const std::pair<const char*, uint32_t> attributes[] = {
      {"C:\\a\\plain.txt", 0x20}, {"C:\\a\\readonly.txt", 0x21}, {"C:\\a\\hidden.txt", 0x22},
      {"C:\\a\\Word.lnk", 0x20},  {"C:\\a\\dir", 0x10},
  };
  for (const auto& [path, expected] : attributes) {
    uint32_t got = 0;
    EXPECT_EQ(sys::get_file_attributes(w(path), got), 0u);
    EXPECT_EQ(got, expected) << path;
  }
  // The sizes of the same links saved through the shell (under Wine).
  const std::pair<std::optional<std::string>, uint64_t> links[] = {
      {std::nullopt, 80},
      {"C:\\x.exe", 238},
      {"C:\\windows", 246},
      {"C:\\windows\\system32\\notepad.exe", 403},
      {"C:\\users\\tester\\Documents\\Report 2024.docx", 484},
      {"C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE", 581},
      {"C:\\Program Files (x86)\\Microsoft Office\\root\\Office16\\Some Very Long Folder Name\\Another One\\"
       "ONENOTE.EXE",
       842},
      {"C:\\Програми\\Файл.exe", 324},
  };
  int i = 0;
  for (const auto& [target, size] : links) {
    const std::string path = "C:\\links\\" + std::to_string(i++) + ".lnk";
    m.add_shell_link(path, target);
    EXPECT_EQ(m.file_info(path)->size, size) << target.value_or("(none)");
  }
}

TEST_F(SimMachineTest, FilesAreReadAndWrittenLikeTheSystem) {
  m.set_file_contents("C:\\P\\a.exe", {'M', 'Z', 7});
  m.add_file("C:\\P\\big.bin", 1 << 20);
  sys::Handle file;
  uint8_t bytes[4] = {9, 9, 9, 9};
  uint32_t count = 0;
  ASSERT_EQ(sys::open_file_for_reading(u"c:\\p\\A.EXE", file), 0u);
  ASSERT_EQ(sys::read_file_at(file, 1, bytes, 4, count), 0u);
  EXPECT_EQ(count, 2u);  // short at the end of the file
  EXPECT_EQ(bytes[0], 'Z');
  EXPECT_EQ(bytes[1], 7);
  ASSERT_EQ(sys::read_file_at(file, 3, bytes, 4, count), 0u);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(sys::open_file_for_reading(u"C:\\P\\big.bin", file), 0u);
  ASSERT_EQ(sys::read_file_at(file, 1000, bytes, 4, count), 0u);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(bytes[3], 0);  // a file without given bytes reads as zeros
  EXPECT_EQ(sys::open_file_for_reading(u"C:\\P", file), sys::err::access_denied);
  EXPECT_EQ(sys::open_file_for_reading(u"C:\\P\\none", file), sys::err::file_not_found);

  // A file open for writing is held open until it is closed.
  ASSERT_EQ(sys::create_file_for_writing(u"C:\\P\\r.txt", file), 0u);
  const uint8_t text[] = {'o', 'k'};
  ASSERT_EQ(sys::write_file(file, text, 2, count), 0u);
  EXPECT_EQ(sys::delete_file(u"C:\\P\\r.txt"), sys::err::sharing_violation);
  file.reset();
  EXPECT_EQ(m.file_contents("C:\\P\\r.txt"), (std::vector<uint8_t>{'o', 'k'}));
  EXPECT_EQ(sys::create_file_for_writing(u"C:\\Q\\r.txt", file), sys::err::path_not_found);
  EXPECT_EQ(m.changes(), (std::vector<std::string>{"CreateFile C:\\P\\r.txt", "WriteFile C:\\P\\r.txt"}));
  EXPECT_EQ(m.open_handles(), 0u);
}

TEST_F(SimMachineTest, StartUpSettingsAndExit) {
  EXPECT_EQ(sys::command_line_arguments(), std::vector<Wide>{u"C:\\Zarvelin\\zarvelin.exe"});
  m.set_command_line("zarvelin.exe /dryrun /log \"C:\\my report.txt\"");
  EXPECT_EQ(sys::command_line_arguments(),
            (std::vector<Wide>{u"zarvelin.exe", u"/dryrun", u"/log", u"C:\\my report.txt"}));
  EXPECT_EQ(sys::get_user_default_ui_language(), 0x0409);
  m.set_user_locale(0x0422, 0x0422, 241);
  EXPECT_EQ(sys::get_user_default_lcid(), 0x0422u);
  EXPECT_EQ(sys::get_user_geo_id(), 241);
  try {
    sys::exit_process(3);
    ADD_FAILURE() << "exit_process returned";
  } catch (const sim::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 3u);
  }
}

// ---- Faults and the change log ---------------------------------------------

TEST_F(SimMachineTest, FaultsMatchTheirSubjectWithoutCaseAndFireTheGivenNumberOfTimes) {
  m.add_file("C:\\a.txt", 1);
  m.add_file("C:\\b.txt", 1);
  m.create_key(Root::LocalMachine, "SOFTWARE\\X");
  m.add_fault({.call = Call::DeleteFile, .subject = "c:/A.TXT", .code = sys::err::sharing_violation, .times = 2});
  m.add_fault({.call = Call::RegDeleteTree, .subject = "hklm\\software\\x", .code = sys::err::access_denied});
  EXPECT_EQ(sys::delete_file(u"C:\\b.txt"), 0u);
  EXPECT_EQ(sys::delete_file(u"C:\\a.txt"), sys::err::sharing_violation);
  EXPECT_EQ(sys::delete_file(u"C:\\a.txt"), sys::err::sharing_violation);
  EXPECT_EQ(sys::delete_file(u"C:\\a.txt"), 0u);
  EXPECT_EQ(sys::reg_delete_tree(hklm(), u"SOFTWARE\\X\\"), sys::err::access_denied);
  EXPECT_TRUE(m.key_exists(Root::LocalMachine, "SOFTWARE\\X"));
  // Only the effective changes are logged.
  EXPECT_EQ(m.changes(), (std::vector<std::string>{"DeleteFile C:\\b.txt", "DeleteFile C:\\a.txt"}));

  m.add_fault({.call = Call::GetAttributes, .subject = "", .code = sys::err::access_denied});  // every path
  uint32_t attributes = 0;
  EXPECT_EQ(sys::get_file_attributes(u"C:\\", attributes), sys::err::access_denied);
}

// ---- Processes, programs and the clock --------------------------------------

TEST_F(SimMachineTest, SnapshotListsRunningProcessesInOrderWithTheProgramFirst) {
  m.set_self(100, 2, "S-1-5-21-1-2-3-500");
  sim::ProcessSpec explorer;
  explorer.exe_file = "explorer.exe";
  explorer.session_readable = false;
  const uint32_t e = m.add_process(explorer, 200);
  sim::ProcessSpec longname;
  longname.exe_file_units = Wide(300, u'x');
  longname.exe_file_units->front() = 0xD800;  // an unpaired surrogate travels as it is
  const uint32_t l = m.add_process(longname);

  sys::Handle snapshot;
  ASSERT_EQ(sys::create_process_snapshot(snapshot), 0u);
  sys::ProcessEntry32 entry;
  std::vector<uint32_t> pids;
  for (uint32_t rc = sys::process32_first(snapshot, entry); rc == 0; rc = sys::process32_next(snapshot, entry)) {
    pids.push_back(entry.pid);
  }
  EXPECT_EQ(pids, (std::vector<uint32_t>{100, e, l}));
  EXPECT_EQ(sys::process32_next(snapshot, entry), sys::err::no_more_files);
  EXPECT_EQ(entry.exe_file[0], u'\xD800');
  EXPECT_EQ(entry.exe_file[258], u'x');
  EXPECT_EQ(entry.exe_file[259], u'\0');

  uint32_t session = 0;
  EXPECT_EQ(sys::process_id_to_session_id(e, session), sys::err::access_denied);
  EXPECT_EQ(sys::process_id_to_session_id(9999, session), sys::err::invalid_parameter);
  EXPECT_EQ(sys::process_id_to_session_id(sys::get_current_process_id(), session), 0u);
  EXPECT_EQ(session, 2u);
  sys::Handle process;
  EXPECT_EQ(sys::open_process(sys::proc::process_terminate, 9999, process), sys::err::invalid_parameter);
  EXPECT_FALSE(process);
}

// A scripted reuse: after the snapshot that lists it (or the read of its
// image), the id belongs to the successor, in the same place of the list.
TEST_F(SimMachineTest, AProcessIdPassesToAnotherProgramAfterTheScriptedCall) {
  const uint32_t word = m.add_process({"WINWORD.EXE", 1, "", "C:\\Office\\WINWORD.EXE"});
  const uint32_t excel = m.add_process({"EXCEL.EXE", 1, "", "C:\\Office\\EXCEL.EXE"});
  m.reuse_pid_after(sim::Call::CreateSnapshot, word, {"notepad.exe", 1, "", "C:\\Windows\\notepad.exe"});
  m.reuse_pid_after(sim::Call::QueryImageName, excel, {"calc.exe", 1, "", "C:\\Windows\\calc.exe"});
  auto names = [] {
    std::vector<std::string> out;
    sys::Handle snapshot;
    EXPECT_EQ(sys::create_process_snapshot(snapshot), 0u);
    sys::ProcessEntry32 entry;
    for (uint32_t rc = sys::process32_first(snapshot, entry); rc == 0; rc = sys::process32_next(snapshot, entry)) {
      out.push_back(utf8_from_wide_lossy(Wide(entry.exe_file.data())) + " " + std::to_string(entry.pid));
    }
    return out;
  };
  auto image = [](uint32_t pid) {
    sys::Handle process;
    Wide path;
    EXPECT_EQ(sys::open_process(sys::proc::process_query_limited_information, pid, process), 0u);
    EXPECT_EQ(sys::query_full_process_image_name(process, path), 0u);
    return wtf8_from_wide(path);
  };
  const std::string w = std::to_string(word), x = std::to_string(excel);
  EXPECT_EQ(names(), (std::vector<std::string>{"zarvelin.exe 4000", "WINWORD.EXE " + w, "EXCEL.EXE " + x}));
  EXPECT_EQ(image(word), "C:\\Windows\\notepad.exe");
  EXPECT_EQ(image(excel), "C:\\Office\\EXCEL.EXE");  // read once more: now the successor's
  EXPECT_EQ(image(excel), "C:\\Windows\\calc.exe");
  EXPECT_EQ(names(), (std::vector<std::string>{"zarvelin.exe 4000", "notepad.exe " + w, "calc.exe " + x}));
  EXPECT_TRUE(m.process_running(word));
  EXPECT_TRUE(m.changes().empty());
}

TEST_F(SimMachineTest, TokenUserSidsAreRealBinarySids) {
  const std::string sid = "S-1-5-21-3623811015-3361044348-30300820-1013";
  m.set_self(100, 1, sid);
  sys::Handle token;
  ASSERT_EQ(sys::open_process_token(sys::get_current_process(), sys::proc::token_query, token), 0u);
  sys::SecurityId user;
  EXPECT_EQ(sys::get_token_user(token, 16 + 27, user), sys::err::insufficient_buffer);
  ASSERT_EQ(sys::get_token_user(token, 256, user), 0u);
  ASSERT_EQ(user.bytes.size(), 28u);
  EXPECT_EQ(user.bytes[0], 1);  // revision
  EXPECT_EQ(user.bytes[1], 5);  // sub-authorities
  EXPECT_EQ(user.bytes[7], 5);  // NT authority, big-endian
  EXPECT_EQ(user.bytes[8], 21);  // first sub-authority, little-endian
  Wide text;
  ASSERT_EQ(sys::convert_sid_to_string_sid(user, text), 0u);
  EXPECT_EQ(wtf8_from_wide(text), sid);
  EXPECT_EQ(sim::sid_to_string(*sim::sid_from_string("S-1-0x123456789ABC-7")), "S-1-0x123456789ABC-7");
  EXPECT_FALSE(sim::sid_from_string("S-2-5-21"));
  EXPECT_NE(sys::convert_sid_to_string_sid(sys::SecurityId{{1, 4, 0, 0}}, text), 0u);

  sim::ProcessSpec system;
  system.exe_file = "svc.exe";
  sys::Handle process;
  ASSERT_EQ(sys::open_process(sys::proc::process_query_limited_information, m.add_process(system), process), 0u);
  EXPECT_EQ(sys::open_process_token(process, sys::proc::token_query, token), sys::err::access_denied);
}

TEST_F(SimMachineTest, ProgramsRunOnTheVirtualClock) {
  std::vector<std::string> seen;
  sim::ToolScript tool;
  tool.exit_code = 1060;
  tool.run_time_ms = 3000;
  tool.on_start = [&](const std::vector<std::string>& args) { seen = args; };
  m.add_program("C:\\Windows\\System32\\sc.exe", tool);
  m.advance_ms(500);

  sys::ChildSpec child_spec;
  child_spec.program = u"C:\\Windows\\System32\\SC.EXE";
  child_spec.command_line = u"\"C:\\Windows\\System32\\sc.exe\" stop \"Click To Run\"";
  sys::Handle child;
  ASSERT_EQ(sys::create_process(child_spec, child), 0u);
  EXPECT_EQ(seen, (std::vector<std::string>{"stop", "Click To Run"}));
  ASSERT_EQ(m.children().size(), 1u);
  EXPECT_TRUE(m.process_running(m.children()[0].pid));

  uint32_t result = 0, code = 0;
  ASSERT_EQ(sys::wait_for_single_object(child, 1000, result), 0u);
  EXPECT_EQ(result, sys::proc::wait_timeout);
  EXPECT_EQ(sys::monotonic_ns(), 1'500'000'000u);
  ASSERT_EQ(sys::get_exit_code_process(child, code), 0u);
  EXPECT_EQ(code, 259u);  // still active
  ASSERT_EQ(sys::wait_for_single_object(child, 60'000, result), 0u);
  EXPECT_EQ(result, sys::proc::wait_object_0);
  EXPECT_EQ(sys::monotonic_ns(), 3'500'000'000u);  // the wait ends when the program does
  ASSERT_EQ(sys::get_exit_code_process(child, code), 0u);
  EXPECT_EQ(code, 1060u);

  child_spec.program = u"C:\\Windows\\System32\\none.exe";
  EXPECT_EQ(sys::create_process(child_spec, child), sys::err::file_not_found);
  EXPECT_EQ(m.changes(), std::vector<std::string>{"CreateProcess C:\\Windows\\System32\\SC.EXE"});
}

TEST_F(SimMachineTest, TerminatedProgramEndsAtOnceWithTheGivenCode) {
  sim::ToolScript hangs;
  hangs.never_ends = true;
  m.add_program("C:\\Windows\\System32\\shutdown.exe", hangs);
  sys::ChildSpec child_spec;
  child_spec.program = u"C:\\Windows\\System32\\shutdown.exe";
  sys::Handle child;
  ASSERT_EQ(sys::create_process(child_spec, child), 0u);
  uint32_t result = 0, code = 0;
  sys::sleep_ms(10'000);
  ASSERT_EQ(sys::wait_for_single_object(child, 0, result), 0u);
  EXPECT_EQ(result, sys::proc::wait_timeout);
  ASSERT_EQ(sys::terminate_process(child, 1), 0u);
  EXPECT_EQ(sys::terminate_process(child, 1), sys::err::access_denied);  // already ended
  ASSERT_EQ(sys::get_exit_code_process(child, code), 0u);
  EXPECT_EQ(code, 1u);
  EXPECT_TRUE(m.children()[0].terminated);
  const std::string pid = std::to_string(m.children()[0].pid);
  EXPECT_EQ(m.changes(), (std::vector<std::string>{"CreateProcess C:\\Windows\\System32\\shutdown.exe",
                                                   "TerminateProcess " + pid}));
}

TEST(SimCommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {R"("C:\Program Files\a.exe" x  y)", {R"(C:\Program Files\a.exe)", "x", "y"}},
      {R"(C:\a\b.exe "two words" "")", {R"(C:\a\b.exe)", "two words", ""}},
      {R"(p a\\\"b c\\"d e" f\\)", {"p", R"(a\"b)", R"(c\d e)", R"(f\\)"}},
      // "" inside quotes is a quote and ends them; every third quote of a run
      // is literal.
      {R"(p "a""b c" """x)", {"p", R"(a"b)", R"(c "x)"}},
      {R"(p """a b""")", {"p", R"("a)", R"(b")"}},
      {"p\ta\t\t", {"p", "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::split_command_line(c.line), c.args) << c.line;
}

// ---- COM, WMI, messages, environment ----------------------------------------

TEST_F(SimMachineTest, ComAndWmiAnswerLikeTheSystem) {
  EXPECT_EQ(sys::co_initialize_mta(), 0u);
  EXPECT_EQ(sys::co_initialize_mta(), 1u);  // S_FALSE
  uint32_t other = 99;
  std::thread([&] { other = sys::co_initialize_mta(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(sys::co_initialize_security(), 0u);
  EXPECT_EQ(sys::co_initialize_security(), 0x80010119u);

  sys::ComObject locator, services;
  ASSERT_EQ(sys::create_wbem_locator(locator), 0u);
  EXPECT_EQ(sys::wbem_connect_server(locator, u"root\\default", services), 0x8004100Eu);
  m.set_wmi_available(false);
  EXPECT_EQ(sys::wbem_connect_server(locator, u"ROOT\\CIMV2", services), 0x800706BAu);
  EXPECT_FALSE(sys::take_com_error_description());
  m.set_wmi_available(true);
  ASSERT_EQ(sys::wbem_connect_server(locator, u"ROOT\\CIMV2", services), 0u);
  EXPECT_EQ(sys::set_wbem_proxy_blanket(services), 0u);

  sys::ComObject product = m.add_wmi_object("SoftwareLicensingProduct", {{"PartialProductKey", "ABCDE"}});
  Wide text;
  EXPECT_EQ(sys::wbem_get_property_text(product, u"partialproductkey", text), 0u);
  EXPECT_EQ(text, u"ABCDE");
  EXPECT_EQ(sys::wbem_get_property_text(product, u"Name", text), 0x80041002u);

  m.add_fault({Call::SetProxyBlanket, "", 0x80070005u, 1, "Blanket refused"});
  EXPECT_EQ(sys::set_wbem_proxy_blanket(services), 0x80070005u);
  EXPECT_EQ(sys::take_com_error_description(), Wide(u"Blanket refused"));
  EXPECT_FALSE(sys::take_com_error_description());  // read once, like GetErrorInfo
  locator.reset();
  services.reset();
  product.reset();
  EXPECT_EQ(m.open_handles(), 0u);
}

TEST_F(SimMachineTest, SystemMessagesAndEnvironment) {
  EXPECT_EQ(sys::format_system_message(5), Wide(u"Access is denied.\r\n"));
  EXPECT_EQ(sys::format_system_message(0x80070005u), Wide(u"Access is denied.\r\n"));
  EXPECT_EQ(sys::format_system_message(0x800706BAu), Wide(u"The RPC server is unavailable.\r\n"));
  EXPECT_FALSE(sys::format_system_message(0x12345));
  m.set_message(5, "Zugriff verweigert.\r\n");
  EXPECT_EQ(sys::format_system_message(5), Wide(u"Zugriff verweigert.\r\n"));

  m.set_env("ProgramFiles", "C:\\Program Files");
  m.set_env("Empty", "");
  EXPECT_EQ(sys::get_environment_variable(u"PROGRAMFILES"), Wide(u"C:\\Program Files"));
  EXPECT_EQ(sys::get_environment_variable(u"empty"), Wide());
  m.unset_env("EMPTY");
  EXPECT_FALSE(sys::get_environment_variable(u"Empty"));
}

TEST(SimInstallDeathTest, PrimitivesNeedAnInstalledMachine) {
  EXPECT_DEATH((void)sys::get_current_process_id(), "no simulated machine installed");
}

}  // namespace
}  // namespace zv
