#include "file_list.h"

#include <array>
#include <charconv>

namespace zv::testing {

namespace {

// Takes trailing flags off `rest`; false on a flag the entry cannot have.
bool take_flags(std::string_view& rest, FileListEntry& entry) {
  static constexpr std::array<std::string_view, 4> kFlags = {" pe64", " pe32", " readonly", " hidden"};
  for (bool found = true; found;) {
    found = false;
    for (std::string_view flag : kFlags) {
      if (!rest.ends_with(flag)) continue;
      rest.remove_suffix(flag.size());
      found = true;
      if (flag == " readonly") entry.readonly = true;
      if (flag == " hidden") entry.hidden = true;
      if (flag == " pe64" || flag == " pe32") {
        if (entry.kind != FileListEntry::Kind::File) return false;
        entry.pe_machine = flag == " pe64" ? 0x8664 : 0x014C;
      }
    }
  }
  return true;
}

std::optional<std::string> expand(std::string_view path, const UserFolders& user) {
  const std::pair<std::string_view, const std::string*> kPlaceholders[] = {
      {"%LOCALAPPDATA%\\", &user.local_app_data},
      {"%APPDATA%\\", &user.roaming_app_data},
      {"%USERPROFILE%\\", &user.profile},
  };
  for (const auto& [placeholder, folder] : kPlaceholders) {
    if (path.starts_with(placeholder)) return *folder + std::string(path.substr(placeholder.size() - 1));
  }
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return std::nullopt;
  return std::string(path);
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

std::optional<std::vector<FileListEntry>> parse_file_list(std::string_view text, const UserFolders& user,
                                                          std::string& error) {
  std::vector<FileListEntry> entries;
  for (std::string_view line : split_lines(text)) {
    if (line.empty() || line.front() == '#') continue;
    FileListEntry entry;
    std::string_view rest;
    if (line.starts_with("dir ")) {
      entry.kind = FileListEntry::Kind::Folder;
      rest = line.substr(4);
    } else if (line.starts_with("lnk ")) {
      entry.kind = FileListEntry::Kind::Link;
      rest = line.substr(4);
      if (size_t arrow = rest.find(" -> "); arrow != std::string_view::npos) {
        entry.link_target = std::string(rest.substr(arrow + 4));
        rest = rest.substr(0, arrow);
      }
    } else if (line.starts_with("file ")) {
      rest = line.substr(5);
      size_t blank = rest.find(' ');
      std::string_view digits = rest.substr(0, blank);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), entry.size);
      if (ec != std::errc() || end != digits.data() + digits.size() || blank == std::string_view::npos) {
        error = "bad size: " + std::string(line);
        return std::nullopt;
      }
      rest = rest.substr(blank + 1);
    } else {
      error = "unknown entry: " + std::string(line);
      return std::nullopt;
    }
    if (!take_flags(rest, entry)) {
      error = "flag out of place: " + std::string(line);
      return std::nullopt;
    }
    auto path = expand(rest, user);
    if (!path) {
      error = "not an absolute path: " + std::string(line);
      return std::nullopt;
    }
    entry.path = std::move(*path);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<uint8_t> program_header(uint16_t machine) {
  std::vector<uint8_t> header(0x86, 0);
  header[0] = 'M';
  header[1] = 'Z';
  header[0x3C] = 0x80;
  header[0x80] = 'P';
  header[0x81] = 'E';
  header[0x84] = static_cast<uint8_t>(machine & 0xFF);
  header[0x85] = static_cast<uint8_t>(machine >> 8);
  return header;
}

}  // namespace zv::testing
