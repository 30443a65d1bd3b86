#include "os/files.h"

#include <utility>
#include <vector>

#include "os/sys_files.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

bool is_directory(uint32_t attributes) { return (attributes & sys::file::attribute_directory) != 0; }

bool is_real_directory(const sys::FindData& entry) {
  return is_directory(entry.attributes) && !is_name_surrogate(entry.attributes, entry.reparse_tag);
}

std::string entry_path(const FolderListing& listing, const sys::FindData& entry) {
  return winpath::join(listing.folder(), wtf8_from_wide(entry.name)).value_or(std::string());
}

// The path's own attributes and tag, a link not followed.
std::optional<std::pair<uint32_t, uint32_t>> own_attribute_tag(std::string_view path) {
  uint32_t attributes = 0;
  uint32_t tag = 0;
  if (sys::get_attribute_tag(system_path(path), attributes, tag) != sys::err::success) {
    return std::nullopt;
  }
  return std::make_pair(attributes, tag);
}

bool is_link(std::string_view path) {
  auto own = own_attribute_tag(path);
  return own && is_name_surrogate(own->first, own->second);
}

// Removes a link itself: a directory junction or link with RemoveDirectoryW,
// a file link with DeleteFileW.
uint32_t remove_link(const sys::FindData& entry, const std::string& path) {
  const sys::Wide wide = system_path(path);
  return is_directory(entry.attributes) ? sys::remove_directory(wide) : sys::delete_file(wide);
}

// The recursive removal: depth first, every link inside removed as a link and
// never followed, plain DeleteFileW for files (no attribute changes). Goes on
// after a failure so that as much as possible is gone; true when the folder
// itself was removed.
bool remove_tree_once(std::string_view folder) {
  auto own = own_attribute_tag(folder);
  if (!own) return false;
  const sys::Wide wide_folder = system_path(folder);
  if (is_name_surrogate(own->first, own->second)) {
    return (is_directory(own->first) ? sys::remove_directory(wide_folder)
                                     : sys::delete_file(wide_folder)) == sys::err::success;
  }
  if (!is_directory(own->first)) return false;

  std::vector<FolderListing> stack;
  stack.emplace_back(folder);
  while (!stack.empty()) {
    FolderListing& top = stack.back();
    auto entry = top.ok() ? top.next() : std::nullopt;
    if (!entry) {
      std::string done = top.folder();
      stack.pop_back();
      if (!stack.empty()) (void)sys::remove_directory(system_path(done));
      continue;
    }
    std::string path = entry_path(top, *entry);
    if (path.empty()) continue;
    if (is_name_surrogate(entry->attributes, entry->reparse_tag)) {
      (void)remove_link(*entry, path);
    } else if (is_directory(entry->attributes)) {
      stack.emplace_back(path);  // `top` is not used after this
    } else {
      (void)sys::delete_file(system_path(path));
    }
  }
  return sys::remove_directory(wide_folder) == sys::err::success;
}

}  // namespace

sys::Wide system_path(std::string_view path) {
  if (holds_nul(path)) return wide_from_wtf8(path);
  std::string full(path);
  if (!winpath::is_absolute(path) && !path.empty()) {
    sys::Wide resolved;
    if (sys::get_full_path_name(wide_from_wtf8(path), resolved) == sys::err::success) {
      full = wtf8_from_wide(resolved);
    }
  }
  return wide_from_wtf8(winpath::to_extended_length(full));
}

sys::Wide typed_system_path(std::string_view path) {
  sys::Wide resolved;
  if (holds_nul(path) || path.empty() ||
      sys::get_full_path_name(wide_from_wtf8(path), resolved) != sys::err::success) {
    return system_path(path);
  }
  return system_path(wtf8_from_wide(resolved));
}

bool is_name_surrogate(uint32_t attributes, uint32_t reparse_tag) {
  return (attributes & sys::file::attribute_reparse_point) != 0 &&
         (reparse_tag & sys::file::reparse_tag_name_surrogate_bit) != 0;
}

FolderListing::FolderListing(std::string_view folder) : folder_(folder) {
  auto pattern = winpath::join(folder, "*");
  if (!pattern) return;
  ok_ = sys::find_first_file(system_path(*pattern), handle_, first_) == sys::err::success;
  have_first_ = ok_;
}

std::optional<sys::FindData> FolderListing::next() {
  if (!ok_) return std::nullopt;
  for (;;) {
    sys::FindData entry;
    if (have_first_) {
      entry = std::move(first_);
      have_first_ = false;
    } else if (sys::find_next_file(handle_, entry) != sys::err::success) {
      ok_ = false;
      handle_.reset();
      return std::nullopt;
    }
    if (entry.name == u"." || entry.name == u"..") continue;
    return entry;
  }
}

void walk_files(std::string_view folder, void* context, WalkCallback callback) {
  std::vector<FolderListing> stack;
  stack.emplace_back(folder);
  while (!stack.empty()) {
    auto entry = stack.back().next();
    if (!entry) {
      stack.pop_back();
      continue;
    }
    if (is_name_surrogate(entry->attributes, entry->reparse_tag)) continue;
    std::string path = entry_path(stack.back(), *entry);
    if (path.empty()) continue;
    if (is_directory(entry->attributes)) {
      stack.emplace_back(path);
    } else {
      callback(context, path, entry->size);
    }
  }
}

void collect_path(void* paths, const std::string& path, uint64_t /*size*/) {
  static_cast<std::vector<std::string>*>(paths)->push_back(path);
}

std::optional<std::string> next_real_subdir(FolderListing& listing) {
  while (auto entry = listing.next()) {
    if (!is_real_directory(*entry)) continue;
    std::string path = entry_path(listing, *entry);
    if (!path.empty()) return path;
  }
  return std::nullopt;
}

std::vector<std::string> list_subdirs(std::string_view folder) {
  std::vector<std::string> dirs;
  FolderListing listing(folder);
  while (auto dir = next_real_subdir(listing)) dirs.push_back(std::move(*dir));
  return dirs;
}

bool remove_dir_tree(std::string_view folder) {
  // A path the system cannot name would read as gone.
  if (folder.empty() || holds_nul(folder)) return false;
  if (!remove_tree_once(folder)) {
    if (!is_link(folder)) {
      std::vector<std::string> files;
      walk_files(folder, &files, collect_path);
      for (const auto& file : files) (void)delete_file(file);
    }
    (void)remove_tree_once(folder);
  }
  uint32_t attributes = 0;
  return sys::get_file_attributes(system_path(folder), attributes) != sys::err::success;
}

Status delete_file(std::string_view path) {
  if (holds_nul(path)) return Status::fail(nul_in_path_text());
  const sys::Wide wide = system_path(path);
  uint32_t attributes = 0;
  if (sys::get_file_attributes_followed(wide, attributes) == sys::err::success &&
      (attributes & sys::file::attribute_readonly) != 0) {
    (void)sys::set_file_attributes(wide, attributes & ~sys::file::attribute_readonly);
  }
  uint32_t rc = sys::delete_file(wide);
  if (rc == sys::err::success) return {};
  if (rc == sys::err::access_denied && sys::delete_file_posix(wide) == sys::err::success) return {};
  return Status::fail(os_error_text(rc));
}

void take_ownership_tree(std::string_view path, const sys::SecurityId& owner,
                         const sys::AccessList& dacl) {
  // Pre-order: a path's own owner and list first, then its entries.
  std::vector<FolderListing> stack;
  auto apply = [&](std::string_view target) {
    const sys::Wide wide = system_path(target);
    (void)sys::set_file_owner(wide, owner);
    (void)sys::set_file_dacl_protected(wide, dacl);
    auto own = own_attribute_tag(target);
    if (own && is_directory(own->first) && !is_name_surrogate(own->first, own->second)) {
      stack.emplace_back(target);
    }
  };
  apply(path);
  while (!stack.empty()) {
    auto entry = stack.back().next();
    if (!entry) {
      stack.pop_back();
      continue;
    }
    if (is_name_surrogate(entry->attributes, entry->reparse_tag)) continue;
    std::string child = entry_path(stack.back(), *entry);
    if (!child.empty()) apply(child);
  }
}

std::optional<uint64_t> free_disk_space(std::string_view path) {
  uint64_t free_bytes = 0;
  if (sys::get_disk_free_space_ex(system_path(path), free_bytes) != sys::err::success) {
    return std::nullopt;
  }
  return free_bytes;
}

std::optional<uint32_t> attributes_followed(std::string_view path) {
  uint32_t attributes = 0;
  if (sys::get_file_attributes_followed(system_path(path), attributes) != sys::err::success) {
    return std::nullopt;
  }
  return attributes;
}

bool is_existing_file(std::string_view path) {
  auto attributes = attributes_followed(path);
  if (!attributes || is_directory(*attributes)) return false;
  return (*attributes & sys::file::attribute_reparse_point) == 0 || !is_link(path);
}

std::optional<std::vector<uint8_t>> read_whole_file(std::string_view path, uint64_t max_bytes) {
  sys::Handle file;
  if (sys::open_file_for_reading(wide_from_wtf8(path), file) != sys::err::success) return std::nullopt;
  constexpr uint32_t kPiece = 1u << 20;
  std::vector<uint8_t> bytes;
  for (;;) {
    const size_t at = bytes.size();
    bytes.resize(at + kPiece);
    uint32_t read = 0;
    if (sys::read_file_at(file, at, bytes.data() + at, kPiece, read) != sys::err::success) return std::nullopt;
    bytes.resize(at + read);
    if (bytes.size() > max_bytes) return std::nullopt;
    // A read that ends short of the piece is the end of the file.
    if (read < kPiece) break;
  }
  return bytes;
}

}  // namespace zv
