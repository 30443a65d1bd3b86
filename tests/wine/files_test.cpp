// Folder and file routines, and the file primitives below them, against
// Wine's real file system.
#include "wine/wine_support.h"  // first: windows.h before the other system headers

#include <aclapi.h>

#include <utility>

#include "os/files.h"
#include "os/sys_files.h"

namespace zv::wine {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

class WineFiles : public TempDirTest {
 protected:
  using Walked = std::vector<std::pair<std::string, uint64_t>>;
  static void collect(void* context, const std::string& path, uint64_t size) {
    static_cast<Walked*>(context)->emplace_back(path, size);
  }
  Walked walk(std::string_view folder) {
    Walked walked;
    walk_files(folder, &walked, collect);
    return walked;
  }

  // A handle on the file that does not allow deleting it, as a program that
  // holds the file open would have.
  HANDLE hold_open(std::string_view sub) {
    return CreateFileW(extended(path(sub)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }
};

TEST_F(WineFiles, WalkReportsEveryFileWithItsSize) {
  write_file("a.txt", 10);
  make_dir("sub");
  write_file("sub\\b.bin", 1234);
  make_dir("sub\\deeper");
  write_file("sub\\deeper\\c", 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  make_dir("empty");

  EXPECT_THAT(walk(path()),
              UnorderedElementsAre(Pair(path("a.txt"), 10u), Pair(path("sub\\b.bin"), 1234u),
                                   Pair(path("sub\\deeper\\c"), 0u)));
  EXPECT_THAT(walk(path("missing")), ElementsAre());
  EXPECT_THAT(walk(path("a.txt")), ElementsAre());  // a file is no folder to list
}

TEST_F(WineFiles, ListSubdirsGivesOnlyFolders) {
  write_file("Office16.txt", 3);
  make_dir("Office16");
  make_dir("Office16\\Nested");

  EXPECT_THAT(list_subdirs(path()), ElementsAre(path("Office16")));
  EXPECT_THAT(list_subdirs(path("missing")), ElementsAre());

  FolderListing listing(path());
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(next_real_subdir(listing), path("Office16"));
  EXPECT_EQ(next_real_subdir(listing), std::nullopt);
  EXPECT_FALSE(FolderListing(path("missing")).ok());
}

TEST_F(WineFiles, RemoveDirTreeRemovesReadOnlyFilesByTheFallback) {
  make_dir("tree");
  make_dir("tree\\inner");
  write_file("tree\\plain.txt", 5);
  write_file("tree\\inner\\locked.dat", 7, FILE_ATTRIBUTE_READONLY);
  write_file("tree\\inner\\hidden.dat", 7, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // The platform's own removal refuses the read-only file, so only the
  // file-by-file fallback can empty the tree.
  ASSERT_EQ(sys::delete_file(wide_from_wtf8(path("tree\\inner\\locked.dat"))), sys::err::access_denied);

  EXPECT_TRUE(remove_dir_tree(path("tree")));
  EXPECT_FALSE(exists("tree"));
  EXPECT_TRUE(exists(""));
}

TEST_F(WineFiles, RemoveDirTreeKeepsAFolderWithAFileHeldOpen) {
  make_dir("tree");
  make_dir("tree\\inner");
  write_file("tree\\inner\\busy.dat", 10);
  write_file("tree\\other.txt", 3);
  HANDLE busy = hold_open("tree\\inner\\busy.dat");
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(remove_dir_tree(path("tree")));
  EXPECT_TRUE(exists("tree\\inner\\busy.dat"));
  EXPECT_FALSE(exists("tree\\other.txt"));  // everything else is removed

  CloseHandle(busy);
  EXPECT_TRUE(remove_dir_tree(path("tree")));
  EXPECT_FALSE(exists("tree"));
}

TEST_F(WineFiles, RemoveDirTreeOfAMissingFolderIsGone) {
  EXPECT_TRUE(remove_dir_tree(path("missing")));
  EXPECT_FALSE(remove_dir_tree(""));  // an empty path names no folder
  EXPECT_TRUE(exists(""));
}

TEST_F(WineFiles, DeleteFileRoutine) {
  write_file("ro.txt", 4, FILE_ATTRIBUTE_READONLY);
  Status ro = delete_file(path("ro.txt"));
  EXPECT_TRUE(ro.ok()) << ro.error();
  EXPECT_FALSE(exists("ro.txt"));

  Status missing = delete_file(path("ro.txt"));
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().ends_with(" (os error 2)")) << missing.error();

  write_file("busy.txt", 4);
  HANDLE busy = hold_open("busy.txt");
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);
  Status in_use = delete_file(path("busy.txt"));
  CloseHandle(busy);
  ASSERT_FALSE(in_use.ok());
  EXPECT_TRUE(in_use.error().ends_with(" (os error 32)")) << in_use.error();
  EXPECT_TRUE(exists("busy.txt"));
}

TEST_F(WineFiles, LongPathsReachTheSystemInExtendedForm) {
  // A folder chain far beyond MAX_PATH.
  std::string sub;
  for (int i = 0; i < 8; ++i) {
    sub += (i ? "\\" : "") + std::string(40, static_cast<char>('a' + i));
    make_dir(sub);
  }
  write_file(sub + "\\deep.txt", 99);
  write_file(sub + "\\ro.txt", 1, FILE_ATTRIBUTE_READONLY);
  const std::string deep = path(sub);
  ASSERT_GT(deep.size(), 300u);

  EXPECT_THAT(walk(path("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")),
              UnorderedElementsAre(Pair(deep + "\\deep.txt", 99u), Pair(deep + "\\ro.txt", 1u)));
  EXPECT_EQ(attributes_followed(deep).value_or(0) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<uint32_t>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_TRUE(is_existing_file(deep + "\\deep.txt"));
  EXPECT_TRUE(free_disk_space(deep).has_value());
  EXPECT_TRUE(delete_file(deep + "\\ro.txt").ok());
  EXPECT_TRUE(remove_dir_tree(path("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")));
  EXPECT_FALSE(exists("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
}

// Names that the short form of a path changes: a final dot or blank is
// trimmed there, a device name names the device. They are walked and removed
// by their exact names, through the extended-length form.
TEST_F(WineFiles, NamesTheShortFormCannotCarryAreRemoved) {
  make_dir("Office");
  make_dir("Office\\dotdir.");
  write_file("Office\\trailingdot.", 11);
  write_file("Office\\trailing blank ", 22);
  write_file("Office\\dotdir.\\inner.dll", 33);
  write_file("Office\\nul.txt", 44);
  write_file("Office\\trailingdot", 5);
  EXPECT_THAT(walk(path("Office")),
              UnorderedElementsAre(Pair(path("Office\\trailingdot."), 11u), Pair(path("Office\\trailing blank "), 22u),
                                   Pair(path("Office\\dotdir.\\inner.dll"), 33u), Pair(path("Office\\nul.txt"), 44u),
                                   Pair(path("Office\\trailingdot"), 5u)));
  EXPECT_THAT(list_subdirs(path("Office")), ElementsAre(path("Office\\dotdir.")));
  EXPECT_TRUE(is_existing_file(path("Office\\trailing blank ")));
  EXPECT_TRUE(delete_file(path("Office\\trailingdot.")).ok());
  EXPECT_FALSE(exists("Office\\trailingdot."));
  EXPECT_TRUE(exists("Office\\trailingdot"));
  EXPECT_TRUE(remove_dir_tree(path("Office")));
  EXPECT_FALSE(exists("Office"));
}

// What the simulation does with the short form too: a final dot or blank is
// trimmed, a separator after a file name is refused; "." and ".." of a long
// path are resolved before it takes the extended-length form.
TEST_F(WineFiles, ShortFormPathsAreReadAsWin32ReadsThem) {
  write_file("WINWORD.EXE", 10);
  uint32_t attributes = 0;
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(path("WINWORD.EXE.")), attributes), 0u);
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(path("WINWORD.EXE . .")), attributes), 0u);
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(path("WINWORD.EXE\\")), attributes),
            static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8("\\\\?\\" + path("WINWORD.EXE\\")), attributes),
            static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(path("WINWORD.EXE\\x")), attributes),
            static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8("\\\\?\\" + path("WINWORD.EXE.")), attributes),
            static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));

  const std::string name(240, 'l');
  make_dir("out");
  write_file("out\\" + name + ".txt", 3);
  EXPECT_TRUE(is_existing_file(path("out\\..\\out\\" + name + ".txt")));
  EXPECT_TRUE(delete_file(path("out\\.\\..\\out\\" + name + ".txt")).ok());
  EXPECT_FALSE(exists("out\\" + name + ".txt"));
}

// Files get the archive attribute when they are made, as the simulation's do.
TEST_F(WineFiles, NewFilesHaveTheArchiveAttribute) {
  write_file("plain.txt", 1);
  write_file("readonly.txt", 1);
  write_file("hidden.txt", 1);
  for (const auto& [name, flag] : {std::pair{"readonly.txt", FILE_ATTRIBUTE_READONLY},
                                   std::pair{"hidden.txt", FILE_ATTRIBUTE_HIDDEN}}) {
    const std::wstring p = extended(path(name));
    ASSERT_TRUE(SetFileAttributesW(p.c_str(), GetFileAttributesW(p.c_str()) | flag));
  }
  make_dir("dir");
  const std::pair<const char*, uint32_t> expected[] = {
      {"plain.txt", 0x20}, {"readonly.txt", 0x21}, {"hidden.txt", 0x22}, {"dir", 0x10}};
  for (const auto& [name, want] : expected) {
    uint32_t got = 0;
    EXPECT_EQ(sys::get_file_attributes(system_path(path(name)), got), 0u);
    EXPECT_EQ(got, want) << name;
  }
}

TEST_F(WineFiles, ExistingFileAndAttributes) {
  write_file("f.txt", 1, FILE_ATTRIBUTE_HIDDEN);
  make_dir("d");
  EXPECT_TRUE(is_existing_file(path("f.txt")));
  EXPECT_FALSE(is_existing_file(path("d")));
  EXPECT_FALSE(is_existing_file(path("missing")));
  EXPECT_EQ(attributes_followed(path("f.txt")).value_or(0) & FILE_ATTRIBUTE_HIDDEN,
            static_cast<uint32_t>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(attributes_followed(path("missing")), std::nullopt);
}

TEST_F(WineFiles, FreeDiskSpace) {
  auto c = free_disk_space("C:\\");
  ASSERT_TRUE(c.has_value());
  EXPECT_GT(*c, 0u);
  ULARGE_INTEGER caller{}, total{}, free_bytes{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &caller, &total, &free_bytes));
  EXPECT_LE(*c, total.QuadPart);

  std::string missing;
  for (char letter = 'Y'; letter > 'C' && missing.empty(); --letter) {
    std::string root = std::string(1, letter) + ":\\";
    if (GetDriveTypeW(to_wstring(root).c_str()) == DRIVE_NO_ROOT_DIR) missing = root;
  }
  ASSERT_FALSE(missing.empty()) << "every drive letter is in use";
  EXPECT_EQ(free_disk_space(missing), std::nullopt) << missing;
  EXPECT_EQ(free_disk_space(missing + "Windows"), std::nullopt);
}

// The security calls report success under Wine, which does not keep owners
// or access lists of files: the tree itself must come through untouched, and
// a missing path must reach the system and fail there.
TEST_F(WineFiles, TakeOwnershipTreeSetsOwnerAndListOnEveryEntry) {
  make_dir("tree");
  make_dir("tree\\sub");
  write_file("tree\\a.txt", 11);
  write_file("tree\\sub\\b.txt", 22, FILE_ATTRIBUTE_READONLY);

  sys::SecurityId admins;
  admins.bytes.resize(SECURITY_MAX_SID_SIZE);
  DWORD sid_size = SECURITY_MAX_SID_SIZE;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins.bytes.data(), &sid_size));
  admins.bytes.resize(sid_size);
  sys::AccessList dacl;
  dacl.bytes.resize(256);
  auto* acl = reinterpret_cast<PACL>(dacl.bytes.data());
  ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(dacl.bytes.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                    GENERIC_ALL, admins.bytes.data()));

  take_ownership_tree(path("tree"), admins, dacl);

  for (const char* entry : {"tree", "tree\\sub", "tree\\a.txt", "tree\\sub\\b.txt"}) {
    const sys::Wide wide = wide_from_wtf8(path(entry));
    EXPECT_EQ(sys::set_file_owner(wide, admins), sys::err::success) << entry;
    EXPECT_EQ(sys::set_file_dacl_protected(wide, dacl), sys::err::success) << entry;

    PSID owner = nullptr;
    PACL read_dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(to_wstring(path(entry)).c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                    nullptr, &read_dacl, nullptr, &sd),
              ERROR_SUCCESS)
        << entry;
    // Where the system keeps file security, it is what was set.
    if (EqualSid(owner, admins.bytes.data())) {
      SECURITY_DESCRIPTOR_CONTROL control = 0;
      DWORD revision = 0;
      ASSERT_TRUE(GetSecurityDescriptorControl(sd, &control, &revision));
      EXPECT_NE(control & SE_DACL_PROTECTED, 0) << entry;
      ASSERT_NE(read_dacl, nullptr);
      EXPECT_EQ(read_dacl->AceCount, 1) << entry;
    }
    LocalFree(sd);
  }
  EXPECT_THAT(walk(path("tree")), UnorderedElementsAre(Pair(path("tree\\a.txt"), 11u),
                                                       Pair(path("tree\\sub\\b.txt"), 22u)));

  EXPECT_NE(sys::set_file_owner(wide_from_wtf8(path("missing")), admins), sys::err::success);
  EXPECT_NE(sys::set_file_dacl_protected(wide_from_wtf8(path("missing")), dacl), sys::err::success);
  // No null owner and no null access list (full access for everyone).
  EXPECT_EQ(sys::set_file_owner(wide_from_wtf8(path("tree")), {}), sys::err::invalid_parameter);
  EXPECT_EQ(sys::set_file_dacl_protected(wide_from_wtf8(path("tree")), {}), sys::err::invalid_parameter);
}

// ---- The primitives themselves ---------------------------------------------

TEST_F(WineFiles, AttributeTagOfFolderAndFile) {
  make_dir("d");
  write_file("f.txt", 3, FILE_ATTRIBUTE_READONLY);
  uint32_t attributes = 0;
  uint32_t tag = 0xDEAD;
  ASSERT_EQ(sys::get_attribute_tag(wide_from_wtf8(path("d")), attributes, tag), sys::err::success);
  EXPECT_NE(attributes & sys::file::attribute_directory, 0u);
  EXPECT_EQ(attributes & sys::file::attribute_reparse_point, 0u);
  EXPECT_EQ(tag, 0u);

  tag = 0xDEAD;
  ASSERT_EQ(sys::get_attribute_tag(wide_from_wtf8(path("f.txt")), attributes, tag), sys::err::success);
  EXPECT_EQ(attributes & sys::file::attribute_directory, 0u);
  EXPECT_NE(attributes & sys::file::attribute_readonly, 0u);
  EXPECT_EQ(tag, 0u);

  EXPECT_EQ(sys::get_attribute_tag(wide_from_wtf8(path("missing")), attributes, tag),
            sys::err::file_not_found);
  EXPECT_EQ(sys::get_attribute_tag(wide_from_wtf8(path("missing\\x")), attributes, tag),
            sys::err::path_not_found);

  ASSERT_EQ(sys::get_file_attributes_followed(wide_from_wtf8(path("d")), attributes), sys::err::success);
  EXPECT_NE(attributes & sys::file::attribute_directory, 0u);
  ASSERT_EQ(sys::get_file_attributes(wide_from_wtf8(path("f.txt")), attributes), sys::err::success);
  EXPECT_NE(attributes & sys::file::attribute_readonly, 0u);
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(path("missing")), attributes),
            sys::err::file_not_found);
}

TEST_F(WineFiles, FindListsDotEntriesNamesAndSizes) {
  write_file("big.bin", 70000);
  make_dir("d");
  sys::FindHandle find;
  sys::FindData data;
  ASSERT_EQ(sys::find_first_file(wide_from_wtf8(path("*")), find, data), sys::err::success);
  ASSERT_TRUE(find);
  std::vector<std::pair<std::string, uint64_t>> seen;
  uint32_t rc = sys::err::success;
  do {
    const bool dir = (data.attributes & sys::file::attribute_directory) != 0;
    seen.emplace_back(wtf8_from_wide(data.name) + (dir ? "/" : ""), data.size);
  } while ((rc = sys::find_next_file(find, data)) == sys::err::success);
  EXPECT_EQ(rc, sys::err::no_more_files);
  EXPECT_THAT(seen, UnorderedElementsAre(Pair("./", 0u), Pair("../", 0u), Pair("big.bin", 70000u),
                                         Pair("d/", 0u)));

  sys::FindHandle none;
  EXPECT_EQ(sys::find_first_file(wide_from_wtf8(path("missing\\*")), none, data),
            sys::err::path_not_found);
  EXPECT_FALSE(none);
}

TEST_F(WineFiles, RemoveDirectoryOnlyWhenEmpty) {
  make_dir("d");
  write_file("d\\f", 1);
  EXPECT_EQ(sys::remove_directory(wide_from_wtf8(path("d"))), sys::err::dir_not_empty);
  ASSERT_EQ(sys::delete_file(wide_from_wtf8(path("d\\f"))), sys::err::success);
  EXPECT_EQ(sys::remove_directory(wide_from_wtf8(path("d"))), sys::err::success);
  EXPECT_FALSE(exists("d"));
}

// Wine 8 does not implement FileDispositionInfoEx (it answers
// ERROR_INVALID_PARAMETER); Windows 10 1809 and later delete the file. Either
// way the answer must match what happened to the file.
TEST_F(WineFiles, PosixDeleteOfAReadOnlyFile) {
  write_file("ro.txt", 2, FILE_ATTRIBUTE_READONLY);
  uint32_t rc = sys::delete_file_posix(wide_from_wtf8(path("ro.txt")));
  if (rc == sys::err::success) {
    EXPECT_FALSE(exists("ro.txt"));
  } else {
    EXPECT_EQ(rc, sys::err::invalid_parameter);
    EXPECT_TRUE(exists("ro.txt"));
  }
  EXPECT_EQ(sys::delete_file_posix(wide_from_wtf8(path("missing"))), sys::err::file_not_found);
}

}  // namespace
}  // namespace zv::wine
