// Processes and the System32 tools: listing and closing processes, the token
// user of a process, the executable-stem rule, running a tool hidden with a
// time-out, and reading the scheduled-task list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/error.h"
#include "os/sys.h"

namespace zv {

struct ProcessEntry {
  std::string stem;  // exe_stem of the executable name
  uint32_t pid = 0;
  bool operator==(const ProcessEntry&) const = default;
};

// Lower-case file stem: the part after the last '\' or '/', lower-cased, with
// a final ".exe" removed when the result is longer than 3 bytes.
[[nodiscard]] std::string exe_stem(std::string_view path);

[[nodiscard]] std::vector<ProcessEntry> list_processes();

// Ends a process that a snapshot listed (exit code 1) and waits up to 5 s
// for it; success, or the failure's HRESULT description. The process is
// opened by id, and once the listed program has ended its id may belong to
// another: it is ended only when its image is still the listed one (the same
// stem, and the same path when `listed_image`, the path read when it was
// chosen, is given), else it fails as for an id that no longer exists.
[[nodiscard]] Status kill_process(const ProcessEntry& listed, std::string_view listed_image = {});

[[nodiscard]] std::optional<std::string> process_user_sid(const sys::Handle& process);

// A child process description, not started: <windows>\System32\<tool>, no
// window, standard input from the null device.
struct ChildCommand {
  std::string program;
  std::vector<std::string> arguments;
  uint32_t creation_flags = 0;
  bool output_null = true;
};
[[nodiscard]] ChildCommand system32_command(std::string_view windows_folder, std::string_view tool);

// Quotes one argument by the standard Windows rules (only when needed).
[[nodiscard]] std::string quote_windows_argument(std::string_view arg);
// The full command line: the quoted program, then the quoted arguments.
[[nodiscard]] std::string build_command_line(std::string_view program, const std::vector<std::string>& args);

// Starts <windows folder>\explorer.exe with its normal window and the
// arguments, without waiting for it; its handles are closed at once. 0, or
// the start's error code.
[[nodiscard]] uint32_t start_explorer(std::string_view windows_folder, const std::vector<std::string>& arguments);

// The program's own executable path (WTF-8), read with a buffer that grows
// until the path fits; absent when the system cannot give it.
[[nodiscard]] std::optional<std::string> own_executable_path();

// Exit code of the tool, or a failure text (start failure, polling failure,
// or the time-out text of the moment's language).
[[nodiscard]] Result<uint32_t> run_system_tool(std::string_view windows_folder, std::string_view tool,
                                 const std::vector<std::string>& arguments, uint32_t timeout_seconds);

// The Office task names in the CSV output of the task lister.
[[nodiscard]] std::vector<std::string> office_task_name(std::string_view text);

}  // namespace zv
