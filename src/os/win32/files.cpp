// File primitives: directory listing, full path names, attributes, deletion,
// owner and access list, reading and writing a file's contents, drives and
// free space.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <aclapi.h>

#include <vector>

#include "os/sys_files.h"

namespace zv::sys {

namespace {

// FileDispositionInfoEx and its flags (Windows 10 1809 and later), spelled out
// so that they do not depend on the headers' version guards.
constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
constexpr DWORD kDispositionIgnoreReadonly = 0x10;
struct DispositionInfoEx {
  DWORD flags;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void fill(const WIN32_FIND_DATAW& fd, FindData& data) {
  data.attributes = fd.dwFileAttributes;
  data.size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  data.reparse_tag = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? fd.dwReserved0 : 0;
  data.name = win::from_wstr(fd.cFileName);
}

// CreateFileW of an existing path; no handle when that fails (the last error
// says why).
win::KernelHandle open_path(WideView path, DWORD access, DWORD flags) {
  return win::KernelHandle(
      CreateFileW(win::file_path(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
}

// CreateFileW of a file to read or write, handed to the caller.
uint32_t open_file(WideView path, DWORD access, DWORD share, DWORD disposition, Handle& out) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  out.reset();
  win::KernelHandle file(CreateFileW(win::file_path(path).c_str(), access, share, nullptr, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return GetLastError();
  out = file.to_owned();
  return ERROR_SUCCESS;
}

}  // namespace

void find_close(uintptr_t find) { FindClose(reinterpret_cast<HANDLE>(find)); }

uint32_t find_first_file(WideView pattern, FindHandle& out, FindData& data) {
  if (win::holds_nul(pattern)) return ERROR_INVALID_NAME;
  out.reset();
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileExW(win::file_path(pattern).c_str(), FindExInfoBasic, &fd,
                              FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  out = FindHandle(win::to_value(h), true);
  fill(fd, data);
  return err::success;
}

uint32_t find_next_file(const FindHandle& find, FindData& data) {
  WIN32_FIND_DATAW fd{};
  if (!FindNextFileW(reinterpret_cast<HANDLE>(find.value()), &fd)) return GetLastError();
  fill(fd, data);
  return err::success;
}

uint32_t get_full_path_name(WideView path, Wide& out) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  const std::wstring p = win::wstr(path);
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD got = GetFullPathNameW(p.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (got == 0) return GetLastError();
    if (got < buffer.size()) {
      out = win::from_wstr(buffer.data(), got);
      return ERROR_SUCCESS;
    }
    buffer.resize(got);  // `got` is the size needed, NUL included
  }
  return ERROR_INSUFFICIENT_BUFFER;
}

uint32_t get_drive_type(WideView root) {
  if (win::holds_nul(root)) return DRIVE_NO_ROOT_DIR;
  return GetDriveTypeW(win::wstr(root).c_str());
}

uint32_t get_disk_free_space_ex(WideView path, uint64_t& total_free) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  ULARGE_INTEGER free_bytes{};
  if (!GetDiskFreeSpaceExW(win::file_path(path).c_str(), nullptr, nullptr, &free_bytes)) {
    return GetLastError();
  }
  total_free = free_bytes.QuadPart;
  return err::success;
}

uint32_t get_file_attributes(WideView path, uint32_t& attributes) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  DWORD a = GetFileAttributesW(win::file_path(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return GetLastError();
  attributes = a;
  return err::success;
}

uint32_t get_file_attributes_followed(WideView path, uint32_t& attributes) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  const win::KernelHandle h = open_path(path, 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (!h.valid()) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) return GetLastError();
  attributes = info.dwFileAttributes;
  return err::success;
}

uint32_t get_attribute_tag(WideView path, uint32_t& attributes, uint32_t& reparse_tag) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  const win::KernelHandle h =
      open_path(path, FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (!h.valid()) return GetLastError();
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (!GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &info, sizeof info)) return GetLastError();
  attributes = info.FileAttributes;
  reparse_tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info.ReparseTag : 0;
  return err::success;
}

uint32_t set_file_attributes(WideView path, uint32_t attributes) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  if (!SetFileAttributesW(win::file_path(path).c_str(), attributes)) return GetLastError();
  return err::success;
}

uint32_t delete_file(WideView path) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  if (!DeleteFileW(win::file_path(path).c_str())) return GetLastError();
  return err::success;
}

uint32_t delete_file_posix(WideView path) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  const win::KernelHandle h = open_path(path, DELETE, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (!h.valid()) return GetLastError();
  DispositionInfoEx info{kDispositionDelete | kDispositionPosixSemantics | kDispositionIgnoreReadonly};
  if (!SetFileInformationByHandle(h.get(), kFileDispositionInfoEx, &info, sizeof info)) return GetLastError();
  return err::success;
}

uint32_t remove_directory(WideView path) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  if (!RemoveDirectoryW(win::file_path(path).c_str())) return GetLastError();
  return err::success;
}

// A SID or access list in binary form must be present: an empty one would be a
// null owner or a null DACL (full access for everyone), never what is meant.
uint32_t set_file_owner(WideView path, const SecurityId& owner) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  if (owner.bytes.empty()) return err::invalid_parameter;
  std::wstring p = win::file_path(path);
  return SetNamedSecurityInfoW(p.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                               const_cast<uint8_t*>(owner.bytes.data()), nullptr, nullptr, nullptr);
}

uint32_t set_file_dacl_protected(WideView path, const AccessList& dacl) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  if (dacl.bytes.empty()) return err::invalid_parameter;
  std::wstring p = win::file_path(path);
  return SetNamedSecurityInfoW(
      p.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      nullptr, nullptr, reinterpret_cast<PACL>(const_cast<uint8_t*>(dacl.bytes.data())), nullptr);
}

uint32_t open_file_for_reading(WideView path, Handle& out) {
  return open_file(path, GENERIC_READ, kShareAll, OPEN_EXISTING, out);
}

uint32_t read_file_at(const Handle& file, uint64_t offset, uint8_t* data, uint32_t size, uint32_t& read) {
  read = 0;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(win::handle(file), position, nullptr, FILE_BEGIN)) return GetLastError();
  DWORD got = 0;
  if (!ReadFile(win::handle(file), data, size, &got, nullptr)) return GetLastError();
  read = got;
  return ERROR_SUCCESS;
}

uint32_t create_file_for_writing(WideView path, Handle& out) {
  return open_file(path, GENERIC_WRITE, 0, CREATE_ALWAYS, out);
}

uint32_t write_file(const Handle& file, const uint8_t* data, uint32_t size, uint32_t& written) {
  DWORD done = 0;
  BOOL ok = WriteFile(win::handle(file), data, size, &done, nullptr);
  written = done;
  return ok ? ERROR_SUCCESS : GetLastError();
}

}  // namespace zv::sys
