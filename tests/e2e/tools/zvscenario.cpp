// Fills a Wine prefix with the file part of a scenario machine: folders,
// files of their sizes (program files with their headers), attributes, and
// shell links made by the system's own shell-link object.
//
//   zvscenario.exe fill <files.txt>
// Exit code 0, or 1 with the reason on standard error.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "file_list.h"
#include "text/utf.h"

namespace {

using zv::testing::FileListEntry;

std::wstring wide(const std::string& text) {
  zv::Wide w = zv::wide_from_wtf8(text);
  return std::wstring(w.begin(), w.end());
}

std::string env(const wchar_t* name) {
  wchar_t buffer[32768];
  DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
  return zv::wtf8_from_wide(zv::WideView(reinterpret_cast<const char16_t*>(buffer), n));
}

bool make_folders(const std::string& path) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryW(wide(path.substr(0, at)).c_str(), nullptr);
  }
  return CreateDirectoryW(wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string parent_of(const std::string& path) { return path.substr(0, path.rfind('\\')); }

bool make_file(const FileListEntry& entry) {
  HANDLE h = CreateFileW(wide(entry.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  if (entry.pe_machine != 0) {
    std::vector<uint8_t> header = zv::testing::program_header(entry.pe_machine);
    DWORD written = 0;
    ok = WriteFile(h, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) != 0;
  }
  LARGE_INTEGER size;
  size.QuadPart = static_cast<LONGLONG>(entry.size);
  ok = ok && SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  return ok;
}

bool make_link(const FileListEntry& entry) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  bool ok = true;
  if (entry.link_target) ok = SUCCEEDED(link->SetPath(wide(*entry.link_target).c_str()));
  IPersistFile* file = nullptr;
  ok = ok && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (file) {
    ok = ok && SUCCEEDED(file->Save(wide(entry.path).c_str(), TRUE));
    file->Release();
  }
  link->Release();
  return ok;
}

int fill(const char* list_path) {
  std::ifstream in(list_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", list_path);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const zv::testing::UserFolders user{env(L"LOCALAPPDATA"), env(L"APPDATA"), env(L"USERPROFILE")};
  std::string error;
  auto entries = zv::testing::parse_file_list(text.str(), user, error);
  if (!entries) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (const FileListEntry& entry : *entries) {
    bool ok = false;
    switch (entry.kind) {
      case FileListEntry::Kind::Folder: ok = make_folders(entry.path); break;
      case FileListEntry::Kind::File:
        ok = make_folders(parent_of(entry.path)) && make_file(entry);
        break;
      case FileListEntry::Kind::Link: ok = make_folders(parent_of(entry.path)) && make_link(entry); break;
    }
    // Added to the attributes the entry was made with (a new file has the
    // archive attribute), as the simulation's loader does.
    DWORD attributes = (entry.readonly ? FILE_ATTRIBUTE_READONLY : 0) | (entry.hidden ? FILE_ATTRIBUTE_HIDDEN : 0);
    if (ok && attributes != 0) {
      const std::wstring path = wide(entry.path);
      ok = SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | attributes) != 0;
    }
    if (!ok) {
      std::fprintf(stderr, "cannot make %s (error %lu)\n", entry.path.c_str(), GetLastError());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "fill") return fill(argv[2]);
  std::fprintf(stderr, "usage: zvscenario.exe fill <files.txt>\n");
  return 1;
}
