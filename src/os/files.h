// Folders, files and ownership: walking, listing real subfolders, removing a
// tree with a file-by-file fallback, deleting a read-only file, taking
// ownership of a tree and measuring free space.
//
// Junctions and symbolic links (name-surrogate reparse points) found inside a
// folder are never followed; a folder that is itself such a link loses only
// the link when it is removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/error.h"
#include "os/sys.h"
#include "os/sys_files.h"

namespace zv {

// The form of a path handed to the file primitives. A relative path is made
// absolute by the system (GetFullPathNameW); an absolute one is given the
// extended-length form when the short form cannot name it (248 UTF-16 units
// or more, or a component that ends in a dot or a blank or is a device name,
// see winpath::to_extended_length), with "." and ".." resolved first. Names
// are so taken exactly as a listing gives them: a file "trailingdot." is that
// file, not "trailingdot". A path that holds a NUL is passed on as it is, and
// every primitive refuses it.
[[nodiscard]] sys::Wide system_path(std::string_view path);

// A path the user typed (the report file): resolved by the system first, as
// Windows reads a typed path (GetFullPathNameW: the current folder, "." and
// "..", a final dot or blank trimmed), then handed over as system_path does,
// in the extended-length form when it is long.
[[nodiscard]] sys::Wide typed_system_path(std::string_view path);

// True for FILE_ATTRIBUTE_REPARSE_POINT with a tag whose bit 29 is set.
[[nodiscard]] bool is_name_surrogate(uint32_t attributes, uint32_t reparse_tag);

// Called once per file that walk_files reports.
using WalkCallback = void (*)(void* context, const std::string& path, uint64_t size);

void walk_files(std::string_view folder, void* context, WalkCallback callback);

// The walk callback of remove_dir_tree: appends the path to a
// std::vector<std::string> given as context.
void collect_path(void* paths, const std::string& path, uint64_t size);

// An open listing of one folder.
class FolderListing {
 public:
  // Lists `folder`; ok() is false when it cannot be listed.
  explicit FolderListing(std::string_view folder);
  [[nodiscard]] bool ok() const { return ok_; }
  // The next entry other than "." and "..", or absent at the end.
  [[nodiscard]] std::optional<sys::FindData> next();
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  sys::FindHandle handle_;
  sys::FindData first_;
  bool ok_ = false;
  bool have_first_ = false;
};

// The next real subfolder (a directory that is no junction or link) of an
// open listing, as a full path; absent at the end.
[[nodiscard]] std::optional<std::string> next_real_subdir(FolderListing& listing);

[[nodiscard]] std::vector<std::string> list_subdirs(std::string_view folder);

// True when the folder is gone afterwards; false for a path holding a NUL.
[[nodiscard]] bool remove_dir_tree(std::string_view folder);

// Success, or the system's error text (nul_in_path_text() for a path holding
// a NUL).
[[nodiscard]] Status delete_file(std::string_view path);

void take_ownership_tree(std::string_view path, const sys::SecurityId& owner,
                         const sys::AccessList& dacl);

[[nodiscard]] std::optional<uint64_t> free_disk_space(std::string_view path);

// Attribute readers shared by the survey and the engine.
[[nodiscard]] std::optional<uint32_t> attributes_followed(std::string_view path);
// An existing file: readable (links followed), neither a directory nor a
// junction or link.
[[nodiscard]] bool is_existing_file(std::string_view path);

// The whole contents of a file, read in pieces from its start to its end;
// absent when it cannot be opened or read, or when it holds more than
// `max_bytes` (so that a stray huge file cannot exhaust the memory).
[[nodiscard]] std::optional<std::vector<uint8_t>> read_whole_file(std::string_view path, uint64_t max_bytes);

}  // namespace zv
