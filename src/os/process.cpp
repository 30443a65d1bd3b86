#include "os/process.h"

#include <algorithm>

#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "os/sys_startup.h"
#include "os/sys_time.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr uint32_t kKillAccess =
    sys::proc::process_terminate | sys::proc::synchronize | sys::proc::process_query_limited_information;
constexpr uint32_t kKillWaitMs = 5000;
constexpr uint32_t kTokenUserBufferBytes = 256;
constexpr uint32_t kPollMs = 50;
constexpr std::string_view kOfficeTaskFolder = "\\microsoft\\office\\";

Status windows_error(uint32_t last_error) {
  return Status::fail(hresult_text(hresult_from_win32(last_error)));
}

}  // namespace

std::string exe_stem(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  std::string stem = to_lower(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (stem.size() > 3 && stem.ends_with(".exe")) stem.resize(stem.size() - 4);
  return stem;
}

std::vector<ProcessEntry> list_processes() {
  std::vector<ProcessEntry> processes;
  sys::Handle snapshot;
  if (sys::create_process_snapshot(snapshot) != sys::err::success || !snapshot) return processes;
  sys::ProcessEntry32 entry;
  for (uint32_t rc = sys::process32_first(snapshot, entry); rc == sys::err::success;
       rc = sys::process32_next(snapshot, entry)) {
    size_t length = 0;
    while (length < entry.exe_file.size() && entry.exe_file[length] != u'\0') ++length;
    std::string name = utf8_from_wide_lossy(sys::WideView(entry.exe_file.data(), length));
    processes.push_back({exe_stem(name), entry.pid});
  }
  return processes;
}

Status kill_process(const ProcessEntry& listed, std::string_view listed_image) {
  sys::Handle process;
  if (uint32_t rc = sys::open_process(kKillAccess, listed.pid, process); rc != sys::err::success) {
    return windows_error(rc);
  }
  // The open handle keeps the process object: from here on its id cannot
  // pass to another program, so what is read now is what is ended.
  sys::Wide image;
  if (uint32_t rc = sys::query_full_process_image_name(process, image); rc != sys::err::success) {
    return windows_error(rc);
  }
  const std::string path = utf8_from_wide_lossy(image);
  if (exe_stem(path) != listed.stem || (!listed_image.empty() && path != listed_image)) {
    // The listed program has ended, as if its id no longer existed.
    return windows_error(sys::err::invalid_parameter);
  }
  if (uint32_t rc = sys::terminate_process(process, 1); rc != sys::err::success) {
    return windows_error(rc);
  }
  uint32_t ignored = 0;
  (void)sys::wait_for_single_object(process, kKillWaitMs, ignored);
  return {};
}

std::optional<std::string> process_user_sid(const sys::Handle& process) {
  sys::SecurityId sid;
  {
    sys::Handle token;
    if (sys::open_process_token(process, sys::proc::token_query, token) != sys::err::success) {
      return std::nullopt;
    }
    if (sys::get_token_user(token, kTokenUserBufferBytes, sid) != sys::err::success) {
      return std::nullopt;
    }
  }
  sys::Wide text;
  if (sys::convert_sid_to_string_sid(sid, text) != sys::err::success) return std::nullopt;
  return utf8_from_wide_strict(text);
}

ChildCommand system32_command(std::string_view windows_folder, std::string_view tool) {
  ChildCommand command;
  if (auto system32 = winpath::join(windows_folder, "System32")) {
    command.program = winpath::join(*system32, tool).value_or(std::string());
  }
  command.creation_flags = sys::child::create_no_window;
  return command;
}

std::string quote_windows_argument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(arg);
  }
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; others stay.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');  // before the closing quote
  quoted += '"';
  return quoted;
}

std::string build_command_line(std::string_view program, const std::vector<std::string>& args) {
  // The program is always quoted, so a path with blanks is never split.
  std::string line = "\"" + std::string(program) + "\"";
  for (const auto& arg : args) {
    line += ' ';
    line += quote_windows_argument(arg);
  }
  return line;
}

uint32_t start_explorer(std::string_view windows_folder, const std::vector<std::string>& arguments) {
  const std::optional<std::string> program = winpath::join(windows_folder, "explorer.exe");
  if (!program) return sys::err::path_not_found;
  sys::Handle process;  // closed when it goes: nobody waits for Explorer
  return sys::start_program_with_window(wide_from_wtf8(*program), wide_from_wtf8(build_command_line(*program, arguments)),
                                        process);
}

std::optional<std::string> own_executable_path() {
  // MAX_PATH first; a long-path-aware program may live deeper, up to the
  // longest path the system has (32,767 units).
  constexpr uint32_t kLongest = 32768;
  for (uint32_t capacity = 260;; capacity = std::min(capacity * 2, kLongest)) {
    std::u16string buffer(capacity, u'\0');
    uint32_t length = 0;
    const uint32_t rc = sys::get_module_file_name(buffer.data(), capacity, length);
    if (rc == sys::err::success && length > 0) {
      buffer.resize(length);
      return wtf8_from_wide(buffer);
    }
    if (rc != sys::err::insufficient_buffer || capacity == kLongest) return std::nullopt;
  }
}

Result<uint32_t> run_system_tool(std::string_view windows_folder, std::string_view tool,
                                 const std::vector<std::string>& arguments,
                                 uint32_t timeout_seconds) {
  ChildCommand command = system32_command(windows_folder, tool);
  command.arguments = arguments;
  command.output_null = true;
  if (command.program.empty()) return Failure{os_error_text(sys::err::file_not_found)};

  sys::ChildSpec child_spec;
  child_spec.program = wide_from_wtf8(command.program);
  child_spec.command_line = wide_from_wtf8(build_command_line(command.program, command.arguments));
  child_spec.creation_flags = command.creation_flags;
  child_spec.stdin_null = true;
  child_spec.output_null = command.output_null;
  sys::Handle child;
  if (uint32_t rc = sys::create_process(child_spec, child); rc != sys::err::success) {
    return Failure{os_error_text(rc)};
  }

  const uint64_t start = sys::monotonic_ns();
  const uint64_t limit = uint64_t{timeout_seconds} * 1'000'000'000u;
  for (;;) {
    uint32_t wait = 0;
    if (uint32_t rc = sys::wait_for_single_object(child, 0, wait); rc != sys::err::success) {
      return Failure{os_error_text(rc)};
    }
    if (wait == sys::proc::wait_object_0) {
      uint32_t code = 0;
      if (uint32_t rc = sys::get_exit_code_process(child, code); rc != sys::err::success) {
        return Failure{os_error_text(rc)};
      }
      return code;
    }
    if (sys::monotonic_ns() - start > limit) {
      (void)sys::terminate_process(child, 1);
      return Failure{std::string(tr("перевищено час очікування", "timed out"))};
    }
    sys::sleep_ms(kPollMs);
  }
}

std::vector<std::string> office_task_name(std::string_view text) {
  std::vector<std::string> names;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_white_space(line);
    if (line.empty() || line.front() != '"') continue;
    std::string_view field = line.substr(1);
    field = field.substr(0, field.find('"'));
    std::string lower = to_lower(field);
    if (lower.starts_with(kOfficeTaskFolder)) {
      names.emplace_back(field);
    }
  }
  return names;
}

}  // namespace zv
