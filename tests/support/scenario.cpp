#include "scenario.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "file_list.h"
#include "office/entries.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "text/utf.h"
#include "uninstallers.h"

namespace zv::testing {

namespace {

std::optional<sim::Root> root_of(std::string_view name) {
  if (name == "HKEY_LOCAL_MACHINE") return sim::Root::LocalMachine;
  if (name == "HKEY_CURRENT_USER") return sim::Root::CurrentUser;
  if (name == "HKEY_USERS") return sim::Root::Users;
  if (name == "HKEY_CLASSES_ROOT") return sim::Root::ClassesRoot;
  return std::nullopt;
}

std::vector<uint8_t> utf16_bytes(std::string_view text, bool terminate) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : wide_from_wtf8(text)) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (terminate) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// A quoted text with \\ and \" escapes, starting at `pos` (on the quote);
// `pos` ends after the closing quote.
std::optional<std::string> quoted(const std::string& line, size_t& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '\\' && pos + 1 < line.size()) {
      out += line[++pos];
    } else if (c == '"') {
      ++pos;
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> hex_bytes(std::string_view text) {
  std::vector<uint8_t> bytes;
  std::string digits;
  auto flush = [&]() -> bool {
    if (digits.empty()) return true;
    if (digits.size() != 2) return false;
    bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
    digits.clear();
    return true;
  };
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c == ',') {
      if (!flush()) return std::nullopt;
    } else if (c != ' ' && c != '\t') {
      return std::nullopt;
    }
  }
  if (!flush()) return std::nullopt;
  return bytes;
}

struct Value {
  uint32_t type;
  std::vector<uint8_t> data;
};

std::optional<Value> parse_data(std::string_view data) {
  if (data.starts_with("\"")) {
    std::string line(data);
    size_t pos = 0;
    auto text = quoted(line, pos);
    if (!text || pos != line.size()) return std::nullopt;
    return Value{sys::reg::sz, utf16_bytes(*text, true)};
  }
  if (data.starts_with("dword:")) {
    std::string_view digits = data.substr(6);
    if (digits.size() != 8) return std::nullopt;
    uint32_t v = static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16));
    return Value{sys::reg::dword, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                   static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}};
  }
  uint32_t type = sys::reg::binary;
  if (data.starts_with("hex(")) {
    size_t close = data.find("):");
    if (close == std::string_view::npos) return std::nullopt;
    type = static_cast<uint32_t>(std::stoul(std::string(data.substr(4, close - 4)), nullptr, 16));
    data.remove_prefix(close + 2);
  } else if (data.starts_with("hex:")) {
    data.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  auto bytes = hex_bytes(data);
  if (!bytes) return std::nullopt;
  return Value{type, std::move(*bytes)};
}

}  // namespace

std::string apply_registry_export(sim::Machine& machine, std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> raw;
  for (std::string_view line : split_lines(text)) raw.emplace_back(line);
  if (raw.empty() || raw[0] != "Windows Registry Editor Version 5.00") return "not a registry export";
  // Join continued lines (a trailing backslash continues a hex list).
  std::vector<std::string> lines;
  for (size_t i = 1; i < raw.size(); ++i) {
    std::string line = raw[i];
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && i + 1 < raw.size()) {
      line.pop_back();
      std::string next = raw[++i];
      line += next.substr(next.find_first_not_of(" \t") == std::string::npos ? next.size()
                                                                             : next.find_first_not_of(" \t"));
    }
    lines.push_back(std::move(line));
  }
  std::optional<sim::Root> root;
  std::string key;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return "bad key line: " + line;
      std::string name = line.substr(1, line.size() - 2);
      bool remove = name.starts_with("-");
      if (remove) name.erase(0, 1);
      size_t slash = name.find('\\');
      root = root_of(name.substr(0, slash));
      if (!root) return "unknown root: " + line;
      key = slash == std::string::npos ? "" : name.substr(slash + 1);
      if (remove) return "key deletion is not used by scenarios: " + line;
      machine.create_key(*root, key);
      continue;
    }
    if (!root) return "value outside a key: " + line;
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else {
      auto quoted_name = quoted(line, pos);
      if (!quoted_name) return "bad value name: " + line;
      name = *quoted_name;
    }
    if (pos >= line.size() || line[pos] != '=') return "missing '=': " + line;
    auto value = parse_data(std::string_view(line).substr(pos + 1));
    if (!value) return "bad value data: " + line;
    machine.set_value(*root, key, name, value->type, std::move(value->data));
  }
  return {};
}

std::string apply_file_list(sim::Machine& machine, std::string_view text) {
  std::string error;
  auto entries = parse_file_list(text, base_user_folders(), error);
  if (!entries) return error;
  for (const FileListEntry& entry : *entries) {
    const uint32_t attributes = (entry.readonly ? sys::file::attribute_readonly : 0u) |
                                (entry.hidden ? sys::file::attribute_hidden : 0u);
    switch (entry.kind) {
      case FileListEntry::Kind::Folder:
        machine.add_folder(entry.path, attributes);
        break;
      case FileListEntry::Kind::Link:
        // A shell link file with its target path, or with none.
        machine.add_shell_link(entry.path, entry.link_target, attributes);
        break;
      case FileListEntry::Kind::File:
        if (entry.pe_machine != 0) machine.set_file_contents(entry.path, program_header(entry.pe_machine));
        machine.add_file(entry.path, entry.size, attributes);
        break;
    }
  }
  return {};
}

UserFolders base_user_folders() {
  return {"C:\\users\\tester\\AppData\\Local", "C:\\users\\tester\\AppData\\Roaming", "C:\\users\\tester"};
}

void windows_base(sim::Machine& m) {
  // The environment of a fresh 64-bit Wine prefix, which the Wine runs of the
  // same scenarios see.
  const std::pair<const char*, const char*> env[] = {
      {"ProgramW6432", "C:\\Program Files"},
      {"ProgramFiles", "C:\\Program Files"},
      {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
      {"CommonProgramW6432", "C:\\Program Files\\Common Files"},
      {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
      {"CommonProgramFiles(x86)", "C:\\Program Files (x86)\\Common Files"},
      {"ProgramData", "C:\\ProgramData"},
      {"SystemRoot", "C:\\windows"},
      {"LOCALAPPDATA", "C:\\users\\tester\\AppData\\Local"},
      {"APPDATA", "C:\\users\\tester\\AppData\\Roaming"},
  };
  for (const auto& [name, value] : env) m.set_env(name, value);
  const char* version = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  m.set_string(sim::Root::LocalMachine, version, "CurrentBuildNumber", "19045");
  m.set_string(sim::Root::LocalMachine, version, "DisplayVersion", "22H2");
  m.set_string(sim::Root::LocalMachine, version, "ProductName", "Windows 10 Pro");
  for (const char* dir : {"C:\\windows\\system32", "C:\\Program Files\\Common Files",
                          "C:\\Program Files (x86)\\Common Files", "C:\\ProgramData",
                          "C:\\users\\tester\\AppData\\Local", "C:\\users\\tester\\AppData\\Roaming"}) {
    m.add_folder(dir);
  }
  m.add_process({"explorer.exe", 1, "S-1-5-21-1000-1000-1000-1001", "C:\\windows\\explorer.exe"});
  // Explorer as a program that can be started again (and then runs on).
  m.add_program("C:\\windows\\explorer.exe", {.never_ends = true});
}

std::string scenario_dir(std::string_view name) {
  return std::string(ZV_SOURCE_DIR) + "/tests/scenarios/" + std::string(name);
}

std::string read_test_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "missing test file %s\n", path.c_str());
    std::abort();
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

namespace {

constexpr const char* kTaskCache = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache";

std::string text_value(const sim::Machine& m, const std::string& key, const char* name) {
  auto data = m.value_data(sim::Root::LocalMachine, key, name);
  if (!data) return {};
  return registry_data_to_text(sys::reg::sz, data->data(), data->size()).value_or("");
}

// The tasks below TaskCache\Tree (keys with an "Id" value), as full names.
void collect_tasks(const sim::Machine& m, const std::string& relative, std::vector<std::string>& tasks) {
  const std::string key = std::string(kTaskCache) + "\\Tree" + relative;
  if (!relative.empty() && !text_value(m, key, "Id").empty()) tasks.push_back(relative);
  for (const std::string& child : m.subkey_names(sim::Root::LocalMachine, key)) {
    collect_tasks(m, relative + "\\" + child, tasks);
  }
}

}  // namespace

void add_system_tools(sim::Machine& m) {
  const sys::RegKey machine = sys::predefined_key(sys::reg::hkey_local_machine);
  // sc.exe: "delete <service>" removes the service's key.
  m.add_program("C:\\windows\\system32\\sc.exe",
                {.on_start = [machine = machine.value()](const std::vector<std::string>& args) {
                   if (args.size() == 2 && args[0] == "delete") {
                     (void)delete_key_tree(sys::predefined_key(machine), "SYSTEM\\CurrentControlSet\\Services\\" + args[1]);
                   }
                 }});
  // schtasks.exe: the task list of the machine as loaded, and "/Delete".
  std::vector<std::string> tasks;
  collect_tasks(m, "", tasks);
  std::string listing;
  for (const std::string& task : tasks) listing += "\"" + task + "\",\"N/A\",\"Ready\"\r\n";
  sim::Machine* owner = &m;
  m.add_program("C:\\windows\\system32\\schtasks.exe",
                {.output = listing, .on_start = [owner, machine = machine.value()](const std::vector<std::string>& args) {
                   if (args.size() != 4 || args[0] != "/Delete") return;
                   const std::string key = std::string(kTaskCache) + "\\Tree" + args[2];
                   const std::string id = text_value(*owner, key, "Id");
                   (void)delete_key_tree(sys::predefined_key(machine), key);
                   if (!id.empty()) (void)delete_key_tree(sys::predefined_key(machine), std::string(kTaskCache) + "\\Tasks\\" + id);
                 }});
}

std::string add_uninstallers(sim::Machine& m, std::string_view text) {
  std::string error;
  auto runs = parse_uninstallers(text, error);
  if (!runs) return error;
  auto shared = std::make_shared<const std::vector<UninstallerRun>>(std::move(*runs));
  std::vector<std::string> programs;
  for (const UninstallerRun& run : *shared) {
    if (std::find(programs.begin(), programs.end(), run.program) == programs.end()) programs.push_back(run.program);
  }
  sim::Machine* owner = &m;
  for (const std::string& program : programs) {
    // The uninstaller removes its product at once and then, like the real
    // ones, takes a while before it ends.
    m.add_program(program, {.run_time_ms = 30'000, .on_start = [owner, shared, program](const std::vector<std::string>& args) {
                              std::string command_line;
                              for (const std::string& arg : args) command_line += (command_line.empty() ? "" : " ") + arg;
                              for (const UninstallerRun* run : runs_for(*shared, program, command_line)) {
                                for (const std::string& path : run->gone) {
                                  if (path.starts_with("HKLM\\")) {
                                    owner->remove_key(sim::Root::LocalMachine, path.substr(5));
                                  } else if (path.starts_with("HKCU\\")) {
                                    owner->remove_key(sim::Root::CurrentUser, path.substr(5));
                                  } else {
                                    owner->remove_entry(path);
                                  }
                                }
                              }
                            }});
  }
  return {};
}

void load_scenario(sim::Machine& machine, std::string_view name) {
  windows_base(machine);
  const std::string dir = scenario_dir(name);
  for (auto [file, apply] : {std::pair{"/machine.reg", &apply_registry_export},
                             std::pair{"/files.txt", &apply_file_list}}) {
    std::string error = apply(machine, read_test_file(dir + file));
    if (!error.empty()) {
      std::fprintf(stderr, "scenario %s%s: %s\n", std::string(name).c_str(), file, error.c_str());
      std::abort();
    }
  }
  add_system_tools(machine);
  // Run as from an elevated prompt, which starts in System32, where Wine's
  // prefixes have a cmd.exe that ends at once.
  machine.set_current_directory("C:\\windows\\system32");
  machine.add_program("C:\\windows\\system32\\cmd.exe", {});
  const std::string uninstallers = dir + "/uninstallers.txt";
  if (std::ifstream(uninstallers)) {
    std::string error = add_uninstallers(machine, read_test_file(uninstallers));
    if (!error.empty()) {
      std::fprintf(stderr, "scenario %s/uninstallers.txt: %s\n", std::string(name).c_str(), error.c_str());
      std::abort();
    }
  }
}

}  // namespace zv::testing
