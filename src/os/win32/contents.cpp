// Reading and writing the contents of files: a program's header, the report.
#include "os/win32/win.h"

namespace zv::sys {

uint32_t open_file_for_reading(WideView path, Handle& out) {
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  out.reset();
  HANDLE h = CreateFileW(win::file_path(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  out = Handle(win::to_value(h), true);
  return ERROR_SUCCESS;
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
  if (win::holds_nul(path)) return ERROR_INVALID_NAME;
  out.reset();
  HANDLE h = CreateFileW(win::file_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  out = Handle(win::to_value(h), true);
  return ERROR_SUCCESS;
}

uint32_t write_file(const Handle& file, const uint8_t* data, uint32_t size, uint32_t& written) {
  DWORD done = 0;
  BOOL ok = WriteFile(win::handle(file), data, size, &done, nullptr);
  written = done;
  return ok ? ERROR_SUCCESS : GetLastError();
}

}  // namespace zv::sys
