#include <gtest/gtest.h>

#include <utility>

#include "os/files.h"
#include "os/sys_files.h"
#include "sim_fixture.h"
#include "text/utf.h"

namespace zv {
namespace {

class FilesTest : public testing::SimTest {
 protected:
  // Office-like tree with a junction back to a parent, a junction out of the
  // tree, a file symbolic link and a cloud placeholder (an ordinary file).
  void build_tree() {
    m_.add_file("C:\\Root\\a.txt", 10);
    m_.add_file("C:\\Root\\Sub\\b.dll", 200);
    m_.add_file("C:\\Root\\Sub\\Deep\\c.exe", 3000);
    m_.add_file("C:\\Root\\z.log", 4);
    m_.add_junction("C:\\Root\\Sub\\Loop", "C:\\Root");
    m_.add_file("C:\\Elsewhere\\keep.txt", 50000);
    m_.add_junction("C:\\Root\\Out", "C:\\Elsewhere");
    m_.add_symlink("C:\\Root\\link.txt", "C:\\Elsewhere\\keep.txt", false);
    m_.add_file("C:\\Root\\cloud.dat", 7);
    m_.set_reparse_tag("C:\\Root\\cloud.dat", 0x9000001Au);  // not a name surrogate
  }
};

using Walked = std::vector<std::pair<std::string, uint64_t>>;

void record(void* context, const std::string& path, uint64_t size) {
  static_cast<Walked*>(context)->emplace_back(path, size);
}

TEST(NameSurrogate, OnlyReparsePointsWithBit29) {
  EXPECT_TRUE(is_name_surrogate(0x410, sys::file::reparse_tag_mount_point));
  EXPECT_TRUE(is_name_surrogate(0x400, sys::file::reparse_tag_symlink));
  EXPECT_FALSE(is_name_surrogate(0x410, 0x9000001Au));
  EXPECT_FALSE(is_name_surrogate(0x010, sys::file::reparse_tag_mount_point));
}

TEST_F(FilesTest, WalkIsDepthFirstAndNeverFollowsLinks) {
  build_tree();
  Walked walked;
  walk_files("C:\\Root", &walked, record);
  EXPECT_EQ(walked, (Walked{{"C:\\Root\\a.txt", 10},
                            {"C:\\Root\\cloud.dat", 7},
                            {"C:\\Root\\Sub\\b.dll", 200},
                            {"C:\\Root\\Sub\\Deep\\c.exe", 3000},
                            {"C:\\Root\\z.log", 4}}));
  EXPECT_TRUE(changes().empty());
}

TEST_F(FilesTest, WalkOfMissingOrUnlistableFolderReportsNothing) {
  build_tree();
  Walked walked;
  walk_files("C:\\Missing", &walked, record);
  walk_files("", &walked, record);
  m_.add_fault({sim::Call::FindFirstFile, "C:\\Root\\Sub", sys::err::access_denied});
  walk_files("C:\\Root", &walked, record);
  EXPECT_EQ(walked.size(), 3u);  // a.txt, cloud.dat, z.log: Sub skipped silently
}

TEST_F(FilesTest, WalkOfAJunctionGivenAsFolderListsItsTarget) {
  build_tree();
  Walked walked;
  walk_files("C:\\Root\\Out", &walked, record);
  EXPECT_EQ(walked, (Walked{{"C:\\Root\\Out\\keep.txt", 50000}}));
}

TEST_F(FilesTest, ListSubdirsGivesOnlyRealFolders) {
  m_.add_file("C:\\Office\\Office16.txt", 1);
  m_.add_folder("C:\\Office\\Office16");
  m_.add_folder("C:\\Office\\Office15");
  m_.add_folder("C:\\Target");
  m_.add_junction("C:\\Office\\Office17", "C:\\Target");
  EXPECT_EQ(list_subdirs("C:\\Office"),
            (std::vector<std::string>{"C:\\Office\\Office15", "C:\\Office\\Office16"}));
  EXPECT_TRUE(list_subdirs("C:\\Missing").empty());
  EXPECT_TRUE(list_subdirs("C:\\Office\\Office16.txt").empty());
}

TEST_F(FilesTest, NextRealSubdirWalksAnOpenListing) {
  m_.add_folder("C:\\P\\One");
  m_.add_file("C:\\P\\file", 1);
  m_.add_folder("C:\\P\\Two");
  FolderListing listing("C:\\P");
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(next_real_subdir(listing), "C:\\P\\One");
  EXPECT_EQ(next_real_subdir(listing), "C:\\P\\Two");
  EXPECT_EQ(next_real_subdir(listing), std::nullopt);
  EXPECT_EQ(next_real_subdir(listing), std::nullopt);
}

TEST_F(FilesTest, RemoveTreeRemovesLinksAsLinks) {
  build_tree();
  EXPECT_TRUE(remove_dir_tree("C:\\Root"));
  EXPECT_FALSE(m_.exists("C:\\Root"));
  EXPECT_TRUE(m_.exists("C:\\Elsewhere\\keep.txt"));
  EXPECT_EQ(m_.file_info("C:\\Elsewhere\\keep.txt")->size, 50000u);
}

TEST_F(FilesTest, RemoveTreeClearsReadOnlyFilesInTheFallback) {
  m_.add_file("C:\\RO\\Sub\\locked.dll", 5, sys::file::attribute_readonly);
  m_.add_file("C:\\RO\\plain.txt", 5);
  EXPECT_TRUE(remove_dir_tree("C:\\RO"));
  EXPECT_FALSE(m_.exists("C:\\RO"));
}

TEST_F(FilesTest, FileInUseKeepsItsFolder) {
  m_.add_file("C:\\Busy\\open.dll", 5);
  m_.add_file("C:\\Busy\\other.txt", 5);
  m_.hold_open("C:\\Busy\\open.dll");
  EXPECT_FALSE(remove_dir_tree("C:\\Busy"));
  EXPECT_TRUE(m_.exists("C:\\Busy\\open.dll"));
  EXPECT_FALSE(m_.exists("C:\\Busy\\other.txt"));
}

TEST_F(FilesTest, JunctionGivenAsFolderLosesOnlyTheLink) {
  m_.add_file("C:\\Data\\Real\\precious.docx", 100);
  m_.add_junction("C:\\Data\\Alias", "C:\\Data\\Real");
  EXPECT_TRUE(remove_dir_tree("C:\\Data\\Alias"));
  EXPECT_FALSE(m_.exists("C:\\Data\\Alias"));
  EXPECT_TRUE(m_.exists("C:\\Data\\Real\\precious.docx"));
}

TEST_F(FilesTest, StubbornLinkIsNeverEmptiedThroughIt) {
  m_.add_file("C:\\Data\\Real\\precious.docx", 100);
  m_.add_junction("C:\\Data\\Alias", "C:\\Data\\Real");
  m_.add_fault({sim::Call::RemoveDirectory, "C:\\Data\\Alias", sys::err::access_denied});
  EXPECT_FALSE(remove_dir_tree("C:\\Data\\Alias"));
  EXPECT_TRUE(m_.exists("C:\\Data\\Real\\precious.docx"));
}

TEST_F(FilesTest, RemoveTreeOfMissingOrEmptyPath) {
  EXPECT_TRUE(remove_dir_tree("C:\\NotThere"));  // gone already
  EXPECT_FALSE(remove_dir_tree(""));
}

TEST_F(FilesTest, DeleteFileCases) {
  m_.add_file("C:\\F\\plain.txt", 1);
  m_.add_file("C:\\F\\readonly.txt", 1, sys::file::attribute_readonly | sys::file::attribute_hidden);
  m_.add_file("C:\\F\\open.txt", 1);
  m_.hold_open("C:\\F\\open.txt");
  EXPECT_TRUE(delete_file("C:\\F\\plain.txt").ok());
  EXPECT_TRUE(delete_file("C:\\F\\readonly.txt").ok());
  EXPECT_FALSE(m_.exists("C:\\F\\readonly.txt"));
  EXPECT_EQ(delete_file("C:\\F\\missing.txt").error(),
            "The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(delete_file("C:\\F\\open.txt").error(),
            "The process cannot access the file because it is being used by another process. (os error 32)");
}

TEST_F(FilesTest, DeleteFileFallsBackToPosixDeleteOnAccessDenied) {
  m_.add_file("C:\\F\\denied.txt", 1);
  m_.add_fault({sim::Call::DeleteFile, "C:\\F\\denied.txt", sys::err::access_denied});
  EXPECT_TRUE(delete_file("C:\\F\\denied.txt").ok());
  EXPECT_FALSE(m_.exists("C:\\F\\denied.txt"));

  // When the fallback fails too, the first call's error is the one reported.
  m_.add_file("C:\\F\\stuck.txt", 1);
  m_.add_fault({sim::Call::DeleteFile, "C:\\F\\stuck.txt", sys::err::access_denied});
  m_.add_fault({sim::Call::DeleteFilePosix, "C:\\F\\stuck.txt", sys::err::sharing_violation});
  EXPECT_EQ(delete_file("C:\\F\\stuck.txt").error(), "Access is denied. (os error 5)");
}

TEST_F(FilesTest, TakeOwnershipCoversRealEntriesOnly) {
  build_tree();
  const sys::SecurityId admins{{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 32, 2, 0, 0}};
  const sys::AccessList acl{{2, 0, 28, 0}};
  take_ownership_tree("C:\\Root", admins, acl);
  for (const char* path : {"C:\\Root", "C:\\Root\\a.txt", "C:\\Root\\Sub", "C:\\Root\\Sub\\Deep\\c.exe",
                           "C:\\Root\\cloud.dat"}) {
    auto info = m_.file_info(path);
    ASSERT_TRUE(info) << path;
    EXPECT_EQ(info->owner, admins) << path;
    EXPECT_EQ(info->dacl, acl) << path;
    EXPECT_TRUE(info->dacl_protected) << path;
  }
  for (const char* path : {"C:\\Root\\Out", "C:\\Root\\Sub\\Loop", "C:\\Root\\link.txt",
                           "C:\\Elsewhere\\keep.txt", "C:\\Elsewhere"}) {
    EXPECT_NE(m_.file_info(path)->owner, admins) << path;
  }
}

TEST_F(FilesTest, TakeOwnershipOfASingleFileStops) {
  m_.add_file("C:\\One\\file.bin", 1);
  const sys::SecurityId owner{{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0}};
  take_ownership_tree("C:\\One\\file.bin", owner, sys::AccessList{{2}});
  EXPECT_EQ(m_.file_info("C:\\One\\file.bin")->owner, owner);
  EXPECT_EQ(changes(), (std::vector<std::string>{"SetOwner C:\\One\\file.bin", "SetDacl C:\\One\\file.bin"}));
}

TEST_F(FilesTest, FreeSpaceOfExistingAndMissingDrives) {
  m_.set_drive('C', sys::file::drive_fixed, 123456789);
  EXPECT_EQ(free_disk_space("C:\\"), 123456789u);
  EXPECT_EQ(free_disk_space("Q:\\"), std::nullopt);
}

TEST_F(FilesTest, ExistingFileRule) {
  build_tree();
  EXPECT_TRUE(is_existing_file("C:\\Root\\a.txt"));
  EXPECT_TRUE(is_existing_file("C:\\Root\\cloud.dat"));
  EXPECT_FALSE(is_existing_file("C:\\Root\\Sub"));
  EXPECT_FALSE(is_existing_file("C:\\Root\\Out"));
  EXPECT_FALSE(is_existing_file("C:\\Root\\nothing.txt"));
}

TEST_F(FilesTest, VeryLongPathsWalkAndRemove) {
  std::string deep = "C:\\Long";
  while (deep.size() < 32000) deep += "\\" + std::string(250, 'd');  // components of 250 characters
  m_.add_file(deep + "\\leaf.txt", 9);
  Walked walked;
  walk_files("C:\\Long", &walked, record);
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].first, deep + "\\leaf.txt");
  EXPECT_TRUE(remove_dir_tree("C:\\Long"));
  EXPECT_FALSE(m_.exists("C:\\Long"));
}

TEST_F(FilesTest, ReadWholeFileReadsInPiecesToTheEnd) {
  constexpr size_t kPiece = 1u << 20;
  auto pattern = [](size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
  };
  for (size_t size : {size_t{0}, size_t{5}, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 17}) {
    m_.set_file_contents("C:\\Data\\f.bin", pattern(size));
    EXPECT_EQ(read_whole_file("C:\\Data\\f.bin", 64 * kPiece), pattern(size)) << size;
  }
  EXPECT_EQ(m_.open_handles(), 0u);
  EXPECT_TRUE(changes().empty());
}

TEST_F(FilesTest, ReadWholeFileRefusesWhatCannotBeReadOrIsTooLarge) {
  m_.set_file_contents("C:\\Data\\f.bin", std::vector<uint8_t>(3000, 1));
  EXPECT_EQ(read_whole_file("C:\\Data\\f.bin", 2999), std::nullopt) << "over the limit";
  EXPECT_EQ(read_whole_file("C:\\Data\\f.bin", 3000)->size(), 3000u) << "at the limit";
  EXPECT_EQ(read_whole_file("C:\\Data\\missing.bin", 1 << 20), std::nullopt);
  EXPECT_EQ(read_whole_file("C:\\Data", 1 << 20), std::nullopt) << "a folder";
  m_.add_fault({sim::Call::ReadFile, "C:\\Data\\f.bin", sys::err::access_denied});
  EXPECT_EQ(read_whole_file("C:\\Data\\f.bin", 1 << 20), std::nullopt);
  EXPECT_EQ(m_.open_handles(), 0u);
}

// Names that the short form of a path cannot carry (a final dot or blank is
// trimmed there) are walked, deleted and removed by their exact names.
TEST_F(FilesTest, NamesEndingInADotOrABlankAreFoundAndRemoved) {
  m_.add_file("C:\\Office\\root\\trailingdot.", 11);
  m_.add_file("C:\\Office\\root\\trailing blank ", 22);
  m_.add_file("C:\\Office\\root\\dotdir.\\inner.dll", 33);
  m_.add_file("C:\\Office\\root\\blank dir \\x.", 44, sys::file::attribute_readonly);
  m_.add_file("C:\\Office\\root\\trailingdot", 5);  // the name the short form would give the first
  Walked walked;
  walk_files("C:\\Office", &walked, record);
  EXPECT_EQ(walked, (Walked{{"C:\\Office\\root\\blank dir \\x.", 44},
                            {"C:\\Office\\root\\dotdir.\\inner.dll", 33},
                            {"C:\\Office\\root\\trailing blank ", 22},
                            {"C:\\Office\\root\\trailingdot", 5},
                            {"C:\\Office\\root\\trailingdot.", 11}}));
  EXPECT_EQ(list_subdirs("C:\\Office\\root"),
            (std::vector<std::string>{"C:\\Office\\root\\blank dir ", "C:\\Office\\root\\dotdir."}));
  EXPECT_TRUE(is_existing_file("C:\\Office\\root\\trailing blank "));

  EXPECT_TRUE(delete_file("C:\\Office\\root\\trailingdot.").ok());
  EXPECT_FALSE(m_.exists("C:\\Office\\root\\trailingdot."));
  EXPECT_TRUE(m_.exists("C:\\Office\\root\\trailingdot"));
  EXPECT_TRUE(remove_dir_tree("C:\\Office"));
  EXPECT_FALSE(m_.exists("C:\\Office"));
}

// A relative path is resolved by the system; "." and ".." of an absolute one
// are resolved before it takes the extended-length form.
TEST_F(FilesTest, RelativeAndDottedPathsAreResolvedFirst) {
  const std::string name(240, 'l');
  m_.add_file("C:\\zv\\out\\" + name + ".txt", 3);
  m_.add_file("C:\\zv\\out\\short.txt", 4);
  EXPECT_TRUE(is_existing_file("C:\\zv\\out\\..\\out\\" + name + ".txt"));
  EXPECT_TRUE(is_existing_file("C:\\zv\\.\\out\\..\\out\\short.txt"));
  m_.set_current_directory("C:\\zv\\out");
  EXPECT_TRUE(is_existing_file("short.txt"));
  EXPECT_TRUE(is_existing_file("..\\out\\" + name + ".txt"));
  EXPECT_TRUE(delete_file("..\\out\\" + name + ".txt").ok());
  EXPECT_FALSE(m_.exists("C:\\zv\\out\\" + name + ".txt"));
}

// A path holding a NUL names nothing: reading it finds nothing, deleting it
// fails clearly, and it never reads as removed.
TEST_F(FilesTest, PathsWithANulAreRefused) {
  m_.add_file("C:\\Office\\a.txt", 1);
  const std::string nul_path = std::string("C:\\Office\0\\a.txt", 16);
  EXPECT_FALSE(is_existing_file(nul_path));
  EXPECT_FALSE(attributes_followed(std::string("C:\\Office\0", 10)).has_value());
  Walked walked;
  walk_files(std::string("C:\\Office\0", 10), &walked, record);
  EXPECT_TRUE(walked.empty());
  EXPECT_FALSE(remove_dir_tree(std::string("C:\\Office\0", 10)));
  EXPECT_EQ(delete_file(nul_path).error(), "the path holds a NUL character");
  EXPECT_TRUE(m_.exists("C:\\Office\\a.txt"));
  uint32_t attributes = 0;
  EXPECT_EQ(sys::get_file_attributes(wide_from_wtf8(nul_path), attributes), sys::err::invalid_name);
  EXPECT_EQ(sys::delete_file(wide_from_wtf8(nul_path)), sys::err::invalid_name);
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace zv
