#include "uninstallers.h"

#include "file_list.h"

namespace zv::testing {

namespace {

bool equal_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_removable_path(std::string_view path) {
  if (path.starts_with("HKLM\\") || path.starts_with("HKCU\\")) return path.size() > 5;
  return path.size() > 3 && path[1] == ':' && path[2] == '\\';
}

}  // namespace

std::optional<std::vector<UninstallerRun>> parse_uninstallers(std::string_view text, std::string& error) {
  std::vector<UninstallerRun> runs;
  std::string program;
  for (std::string_view line : split_lines(text)) {
    if (line.empty() || line.front() == '#') continue;
    const size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (word == "program" && !rest.empty()) {
      program = std::string(rest);
    } else if (word == "uninstall" && !program.empty()) {
      const size_t cut = rest.find(' ');
      const std::string_view family = rest.substr(0, cut);
      if (cut == std::string_view::npos || (family != "office" && family != "visio" && family != "project")) {
        error = "bad uninstall line: " + std::string(line);
        return std::nullopt;
      }
      runs.push_back({program, std::string(family), std::string(rest.substr(cut + 1)), {}});
    } else if (word == "gone" && !runs.empty() && is_removable_path(rest)) {
      runs.back().gone.emplace_back(rest);
    } else {
      error = "bad line: " + std::string(line);
      return std::nullopt;
    }
  }
  return runs;
}

std::vector<const UninstallerRun*> runs_for(const std::vector<UninstallerRun>& runs, std::string_view program,
                                            std::string_view command_line) {
  std::vector<const UninstallerRun*> out;
  for (const UninstallerRun& run : runs) {
    if (equal_ascii_ci(run.program, program) && command_line.find(run.command_text) != std::string_view::npos) {
      out.push_back(&run);
    }
  }
  return out;
}

}  // namespace zv::testing
