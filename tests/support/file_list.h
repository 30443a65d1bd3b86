// The file part of a scenario machine (tests/scenarios/FORMAT.md): folders,
// files with sizes and program headers, and shell links. Read by the
// simulation's loader and by the Windows tool that fills a Wine prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::testing {

struct FileListEntry {
  enum class Kind { Folder, File, Link };
  Kind kind = Kind::File;
  std::string path;               // placeholders replaced
  uint64_t size = 0;              // files
  uint16_t pe_machine = 0;        // 0x8664 or 0x014C for program files, else 0
  bool readonly = false;
  bool hidden = false;
  std::optional<std::string> link_target;  // links with a file-system target
};

// The folders that the placeholders %LOCALAPPDATA%, %APPDATA% and
// %USERPROFILE% stand for.
struct UserFolders {
  std::string local_app_data;
  std::string roaming_app_data;
  std::string profile;
};

// The entries of a file list; on a malformed line, absent with `error` set.
std::optional<std::vector<FileListEntry>> parse_file_list(std::string_view text, const UserFolders& user,
                                                          std::string& error);

// The lines of a text, without their line ends (LF or CRLF).
std::vector<std::string_view> split_lines(std::string_view text);

// The first bytes of a program file whose header names the machine.
std::vector<uint8_t> program_header(uint16_t machine);

}  // namespace zv::testing
