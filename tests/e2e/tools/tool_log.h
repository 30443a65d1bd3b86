// The call log of the stand-in System32 tools: every call appended to
// C:\zv\tools.log as "<tool> [arg] [arg]...", in UTF-8. And their hold: a
// test that wants to see the program while a tool works keeps it waiting.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline void log_call(const wchar_t* tool, int argc, wchar_t** argv) {
  FILE* log = _wfopen(L"C:\\zv\\tools.log", L"ab");
  if (!log) return;
  std::wstring line = tool;
  for (int i = 1; i < argc; ++i) line += std::wstring(L" [") + argv[i] + L"]";
  line += L"\n";
  char bytes[4096];
  int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes, sizeof bytes, nullptr,
                              nullptr);
  fwrite(bytes, 1, static_cast<size_t>(n > 0 ? n : 0), log);
  fclose(log);
}

// Waits while the test's hold file exists (ten minutes at most): the tool
// has then not done its work yet.
inline void wait_while_held(const wchar_t* hold_file) {
  for (int i = 0; i < 6000 && GetFileAttributesW(hold_file) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}
