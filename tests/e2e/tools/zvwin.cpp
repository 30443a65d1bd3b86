// Looks at and acts on the top-level windows of a Wine prefix for the
// end-to-end tests, as a person or the system would: the tests run it with
// `wine` and read its answer from a file (UTF-8).
//
//   zvwin.exe <out file> close <title>     WM_CLOSE to the window
//   zvwin.exe <out file> restore <title>   ShowWindow(SW_RESTORE)
//   zvwin.exe <out file> state <title>     "iconic" or "normal", then the window rectangle
//   zvwin.exe <out file> box <caption>     the message box's text; then its OK button
//   zvwin.exe <out file> count <title>     how many visible top-level windows have that title
//   zvwin.exe <out file> clipboard -       the clipboard's text
//
// Exit code 0 when a window was found (count: always), 1 when none was.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
  const wchar_t* title;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  wchar_t text[512];
  if (!IsWindowVisible(hwnd) || GetWindowTextW(hwnd, text, 512) == 0) return TRUE;
  if (std::wcscmp(text, search->title) == 0) search->found.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK box_text(HWND child, LPARAM param) {
  auto* text = reinterpret_cast<std::wstring*>(param);
  wchar_t name[64];
  GetClassNameW(child, name, 64);
  if (_wcsicmp(name, L"Static") != 0) return TRUE;
  wchar_t buffer[2048];
  if (GetWindowTextW(child, buffer, 2048) > 0) {
    if (!text->empty()) *text += L"\n";
    *text += buffer;
  }
  return TRUE;
}

void write(FILE* out, const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 2;
  const std::wstring what = argv[2];
  Search search{argv[3], {}};
  EnumWindows(&collect, reinterpret_cast<LPARAM>(&search));
  int code = search.found.empty() ? 1 : 0;
  if (what == L"clipboard") {
    code = 1;
    if (OpenClipboard(nullptr)) {
      if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
          write(out, text);
          code = 0;
          GlobalUnlock(data);
        }
      }
      CloseClipboard();
    }
  } else if (what == L"count") {
    std::fprintf(out, "%zu\n", search.found.size());
    code = 0;
  } else if (!search.found.empty()) {
    HWND hwnd = search.found.front();
    if (what == L"close") {
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
    } else if (what == L"restore") {
      ShowWindow(hwnd, SW_RESTORE);
    } else if (what == L"state") {
      RECT rc{};
      GetWindowRect(hwnd, &rc);
      std::fprintf(out, "%s %ld %ld %ld %ld\n", IsIconic(hwnd) ? "iconic" : "normal", rc.left, rc.top, rc.right,
                   rc.bottom);
    } else if (what == L"box") {
      std::wstring text;
      EnumChildWindows(hwnd, &box_text, reinterpret_cast<LPARAM>(&text));
      write(out, text);
      PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    } else {
      code = 2;
    }
  }
  std::fclose(out);
  return code;
}
