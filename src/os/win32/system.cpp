// Error descriptions, environment, drives and free space, and time.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <oleauto.h>

#include <vector>


namespace zv::sys {

std::optional<Wide> format_system_message(uint32_t code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::optional<Wide> text;
  if (length != 0 && buffer != nullptr) text = win::from_wstr(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

std::optional<Wide> take_com_error_description() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return std::nullopt;
  std::optional<Wide> text;
  BSTR description = nullptr;
  if (SUCCEEDED(info->GetDescription(&description)) && description != nullptr) {
    UINT length = SysStringLen(description);
    if (length != 0) text = win::from_wstr(description, length);
    SysFreeString(description);
  }
  info->Release();
  return text;
}

std::optional<Wide> get_environment_variable(WideView name) {
  std::wstring n = win::wstr(name);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD got = GetEnvironmentVariableW(n.c_str(), buffer.data(), size);
    if (got == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return Wide();  // set and empty
    }
    if (got < size) return win::from_wstr(buffer.data(), got);
    buffer.resize(got);  // `got` is the size needed, NUL included
  }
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

uint64_t monotonic_ns() {
  static const uint64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<uint64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c{};
  QueryPerformanceCounter(&c);
  uint64_t ticks = static_cast<uint64_t>(c.QuadPart);
  return ticks / frequency * 1'000'000'000ull + ticks % frequency * 1'000'000'000ull / frequency;
}

void sleep_ms(uint32_t ms) { Sleep(ms); }

}  // namespace zv::sys
