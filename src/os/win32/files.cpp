// File primitives: directory listing, attributes, deletion and security.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <aclapi.h>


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

// CreateFileW for a path, returning the handle or INVALID_HANDLE_VALUE.
HANDLE open_path(WideView path, DWORD access, DWORD flags) {
  return CreateFileW(win::file_path(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     flags, nullptr);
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

uint32_t get_file_attributes(WideView path, uint32_t& attributes) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  DWORD a = GetFileAttributesW(win::file_path(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return GetLastError();
  attributes = a;
  return err::success;
}

uint32_t get_file_attributes_followed(WideView path, uint32_t& attributes) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  HANDLE h = open_path(path, 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info{};
  uint32_t rc = err::success;
  if (GetFileInformationByHandle(h, &info)) {
    attributes = info.dwFileAttributes;
  } else {
    rc = GetLastError();
  }
  CloseHandle(h);
  return rc;
}

uint32_t get_attribute_tag(WideView path, uint32_t& attributes, uint32_t& reparse_tag) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  HANDLE h = open_path(path, FILE_READ_ATTRIBUTES,
                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  FILE_ATTRIBUTE_TAG_INFO info{};
  uint32_t rc = err::success;
  if (GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info)) {
    attributes = info.FileAttributes;
    reparse_tag = (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info.ReparseTag : 0;
  } else {
    rc = GetLastError();
  }
  CloseHandle(h);
  return rc;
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
  HANDLE h = open_path(path, DELETE, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  DispositionInfoEx info{kDispositionDelete | kDispositionPosixSemantics | kDispositionIgnoreReadonly};
  uint32_t rc = err::success;
  if (!SetFileInformationByHandle(h, kFileDispositionInfoEx, &info, sizeof info)) rc = GetLastError();
  CloseHandle(h);
  return rc;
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

}  // namespace zv::sys
