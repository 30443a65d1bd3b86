// The seam's file-system calls: folder listings, attributes, deletion, the
// owner and access list of a path, reading and writing a file's contents,
// drives and free space.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

// File attributes, reparse tags and drive types.
namespace file {
inline constexpr uint32_t attribute_readonly = 0x1;
inline constexpr uint32_t attribute_hidden = 0x2;
inline constexpr uint32_t attribute_system = 0x4;
inline constexpr uint32_t attribute_directory = 0x10;
inline constexpr uint32_t attribute_archive = 0x20;
inline constexpr uint32_t attribute_normal = 0x80;
inline constexpr uint32_t attribute_reparse_point = 0x400;
inline constexpr uint32_t invalid_attributes = 0xFFFFFFFFu;
inline constexpr uint32_t reparse_tag_name_surrogate_bit = 0x20000000u;
inline constexpr uint32_t reparse_tag_mount_point = 0xA0000003u;  // junction
inline constexpr uint32_t reparse_tag_symlink = 0xA000000Cu;
inline constexpr uint32_t drive_fixed = 3;
}  // namespace file

struct FindData {
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint32_t reparse_tag = 0;  // dwReserved0, meaningful with the reparse attribute
  Wide name;                 // cFileName
};

// FindFirstFileExW(pattern, FindExInfoBasic, ...). Like the system, the
// listing of a folder includes "." and "..".
[[nodiscard]] uint32_t find_first_file(WideView pattern, FindHandle& out, FindData& data);
// FindNextFileW; ERROR_NO_MORE_FILES at the end.
[[nodiscard]] uint32_t find_next_file(const FindHandle& find, FindData& data);

// GetFullPathNameW: the path made absolute against the current directory
// (and the current drive), '/' made '\', "." and ".." resolved, as the system
// reads a path outside the extended-length form (the last component's final
// dots and blanks trimmed). Paths in the "\\?\" form come back unchanged.
[[nodiscard]] uint32_t get_full_path_name(WideView path, Wide& out);

// GetFileAttributesW: the path's own attributes (a link is not followed).
[[nodiscard]] uint32_t get_file_attributes(WideView path, uint32_t& attributes);

// The attributes of what the path resolves to (junctions and symbolic links
// followed): CreateFileW(0 access, share all, OPEN_EXISTING,
// FILE_FLAG_BACKUP_SEMANTICS) and GetFileInformationByHandle.
[[nodiscard]] uint32_t get_file_attributes_followed(WideView path, uint32_t& attributes);

// The path's own attributes and reparse tag, the link not followed:
// CreateFileW(FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT |
// FILE_FLAG_BACKUP_SEMANTICS) and GetFileInformationByHandleEx
// (FileAttributeTagInfo). The tag is 0 for a path that is no reparse point.
[[nodiscard]] uint32_t get_attribute_tag(WideView path, uint32_t& attributes, uint32_t& reparse_tag);

// SetFileAttributesW.
[[nodiscard]] uint32_t set_file_attributes(WideView path, uint32_t attributes);

// DeleteFileW.
[[nodiscard]] uint32_t delete_file(WideView path);

// Opens the path for DELETE without following a link and marks it deleted with
// POSIX semantics, ignoring the read-only attribute (FileDispositionInfoEx).
[[nodiscard]] uint32_t delete_file_posix(WideView path);

// RemoveDirectoryW: an empty folder, or a directory junction / link itself.
[[nodiscard]] uint32_t remove_directory(WideView path);

// SetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, ...).
[[nodiscard]] uint32_t set_file_owner(WideView path, const SecurityId& owner);

// SetNamedSecurityInfoW(path, SE_FILE_OBJECT,
// DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, ..., dacl, ...).
[[nodiscard]] uint32_t set_file_dacl_protected(WideView path, const AccessList& dacl);

// CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL): a file opened for
// reading its contents.
[[nodiscard]] uint32_t open_file_for_reading(WideView path, Handle& out);

// SetFilePointerEx(file, offset, FILE_BEGIN) and ReadFile of up to `size`
// bytes; `read` receives the count actually read (short at the end of a file).
[[nodiscard]] uint32_t read_file_at(const Handle& file, uint64_t offset, uint8_t* data, uint32_t size,
                                    uint32_t& read);

// CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
// FILE_ATTRIBUTE_NORMAL): a new or truncated file.
[[nodiscard]] uint32_t create_file_for_writing(WideView path, Handle& out);

// WriteFile of all `size` bytes in one call; `written` receives the count.
[[nodiscard]] uint32_t write_file(const Handle& file, const uint8_t* data, uint32_t size, uint32_t& written);

// GetDriveTypeW(root).
[[nodiscard]] uint32_t get_drive_type(WideView root);

// GetDiskFreeSpaceExW(path, nullptr, nullptr, &total_free).
[[nodiscard]] uint32_t get_disk_free_space_ex(WideView path, uint64_t& total_free);

}  // namespace zv::sys
