// The inside of the simulated machine, shared by the files of src/os/sim.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "os/sim/machine.h"
#include "os/sys.h"
#include "os/sys_captured.h"
#include "os/sys_child.h"
#include "os/sys_com.h"
#include "os/sys_credentials.h"
#include "os/sys_environment.h"
#include "os/sys_errors.h"
#include "os/sys_files.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "os/sys_security.h"
#include "os/sys_shell.h"
#include "os/sys_startup.h"
#include "os/sys_time.h"
#include "os/sys_wmi.h"

namespace zv::sim {

using sys::Wide;
using sys::WideView;

// Stops the test run: the simulation was used in a way no real program could
// use Windows (no machine installed, a handle closed twice, a bad scenario).
[[noreturn]] void fatal(std::string_view message);

// The case folding of registry and file names: one UTF-16 unit at a time,
// ASCII letters upper-cased as the system's own tables do, other units mapped
// to their lower case when that is a single non-ASCII BMP character. Equal
// folds are the same name; names sort by their folds.
Wide fold(WideView name);
bool same_name(std::string_view a, std::string_view b);  // WTF-8 texts

// A name or path that the system's NUL-terminated strings could not carry
// whole: the primitives refuse it with ERROR_INVALID_NAME, like every
// primitive of the seam.
inline bool holds_nul(WideView text) { return text.find(u'\0') != WideView::npos; }

// "1234"
std::string decimal(uint64_t value);
// The upper-case drive letter, or 0 for anything else.
char drive_letter(char32_t c);

// ---- Registry ---------------------------------------------------------------

struct RegValue {
  Wide name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct RegNode {
  Wide name;
  RegNode* parent = nullptr;  // valid while the node is not deleted
  std::map<Wide, std::shared_ptr<RegNode>> subkeys;  // by folded name
  std::vector<RegValue> values;                      // creation order
  bool deleted = false;
  uint64_t version = 0;  // changes whenever the subkeys do
};

// ---- Files ------------------------------------------------------------------

struct FileNode {
  Wide name;
  uint32_t attributes = 0;  // as stored: DIRECTORY for folders, REPARSE_POINT for links
  uint64_t size = 0;
  uint32_t reparse_tag = 0;
  std::string link_target;
  sys::SecurityId owner;
  sys::AccessList dacl;
  bool dacl_protected = false;
  uint32_t open_count = 0;  // held open without delete sharing
  std::vector<uint8_t> contents;  // the first bytes; the rest up to size reads as zeros
  std::map<Wide, std::unique_ptr<FileNode>> children;  // by folded name

  bool is_directory() const { return (attributes & sys::file::attribute_directory) != 0; }
  // A junction or symbolic link that resolution follows.
  bool is_link() const {
    return (attributes & sys::file::attribute_reparse_point) != 0 &&
           (reparse_tag & sys::file::reparse_tag_name_surrogate_bit) != 0 && !link_target.empty();
  }
};

struct Drive {
  uint32_t type = sys::file::drive_fixed;
  uint64_t free_bytes = 0;
  std::unique_ptr<FileNode> root;
};

// A path as the primitives take it: drive letter (upper case), components,
// and its normalised text ("C:\a\b") used as fault and log subject.
struct ParsedPath {
  char drive = 0;
  std::vector<Wide> parts;
  std::string text;
  bool trailing_separator = false;  // "C:\x\": x must be a folder
};

// How the components of a path are read: as Win32 reads a path outside the
// extended-length form (final dots and blanks trimmed), or exactly (the
// machine's own entries, and every "\\?\" path).
enum class Names { Win32, Exact };

// ---- Processes --------------------------------------------------------------

struct Process {
  uint32_t pid = 0;
  Wide exe_file;
  uint32_t session = 1;
  sys::SecurityId user;  // empty: no token can be opened
  std::string image_path;
  bool session_readable = true;
  bool ended = false;
  uint32_t exit_code = 0;
  std::optional<uint64_t> end_ns;  // a started program that ends by itself
  std::optional<size_t> child;     // index into State::children
};

// ---- WMI --------------------------------------------------------------------

struct WmiObject {
  std::string class_name;
  std::map<std::string, std::string> properties;
};

// ---- Handles ----------------------------------------------------------------

struct KeyHandle {
  std::shared_ptr<RegNode> node;
  std::string path;  // "HKLM\SOFTWARE\X" as opened
  uint32_t access = 0;
  // Where the last subkey enumeration stopped, so that walking the indexes
  // in order costs no more than walking the map.
  std::map<Wide, std::shared_ptr<RegNode>>::const_iterator cursor{};
  size_t cursor_index = 0;
  uint64_t cursor_version = ~uint64_t{0};
};
struct FindState {
  std::vector<sys::FindData> entries;
  size_t next = 0;
  std::string folder;
};
struct ProcessHandle {
  uint32_t pid = 0;
  uint32_t access = 0;
};
struct TokenHandle {
  uint32_t pid = 0;
  sys::SecurityId user;
  uint32_t access = 0;
};
struct SnapshotState {
  std::vector<std::pair<uint32_t, Wide>> entries;
  size_t next = 0;
};
struct FileHandle {
  std::string path;
  std::vector<uint8_t> contents;  // reading: the file as it was opened
  uint64_t size = 0;
  FileNode* writing = nullptr;  // writing: the file, held open until closed
  char drive = 0;
};
struct ComLocator {};
struct ComServices {};
struct ComWmiRef {
  size_t object = 0;
};
using HandleData = std::variant<KeyHandle, FindState, ProcessHandle, TokenHandle, SnapshotState,
                                FileHandle, ComLocator, ComServices, ComWmiRef>;

// The current-process pseudo handle.
inline constexpr uintptr_t kCurrentProcess = ~uintptr_t{0};

struct Machine::State {
  std::recursive_mutex mutex;

  std::array<std::shared_ptr<RegNode>, 4> hives;  // indexed by Root
  std::map<char, Drive> drives;
  std::map<Wide, std::pair<Wide, Wide>> environment;  // folded name -> (name, value)

  std::vector<Process> processes;  // snapshot order, the program's own first
  uint32_t next_pid = 5000;
  // Ids that pass to another program after a call on them
  // (Machine::reuse_pid_after), by the call's kind and the id.
  std::map<std::pair<Call, uint32_t>, ProcessSpec> pid_reuses;
  // Makes a scripted reuse of the id due after that call.
  void reuse_pid_if_scripted(Call after, uint32_t pid);
  std::map<Wide, ToolScript> programs;  // by folded normalised path
  std::vector<ChildRecord> children;

  bool wmi_available = true;
  bool com_security_set = false;
  std::set<std::thread::id> com_threads;
  std::map<std::thread::id, std::string> com_errors;
  std::vector<WmiObject> wmi_objects;

  std::string command_line;
  std::vector<Machine::MessageBox> message_boxes;

  // ---- security: privileges, well-known SIDs, access lists ----
  // The privileges the program's own token holds, by LUID (its low part),
  // each with whether it is enabled; one missing here is not held. The
  // defaults are those of an elevated administrator, all disabled.
  std::map<uint32_t, bool> privileges{{9, false}, {17, false}, {18, false}, {19, false}, {20, false}};
  // ---- uninstallers and programs with a window ----
  // Changes that a program makes while it runs, by folded program path: each
  // start of the program schedules them `after_ns` past its start.
  struct ProgramChange {
    uint64_t after_ns = 0;
    std::function<void()> change;
  };
  std::map<Wide, std::vector<ProgramChange>> program_changes;
  // The scheduled changes of started programs, in time order.
  struct PendingChange {
    uint32_t pid = 0;
    uint64_t at_ns = 0;
    std::function<void()> change;
  };
  std::vector<PendingChange> pending_changes;
  // The children started with their normal window (start_program_with_window).
  std::set<uint32_t> windowed_children;
  // ---- WMI queries and methods, credentials, captured tool output ----
  // Classes that exist without objects (a class with objects exists anyway),
  // by folded name.
  std::set<Wide> wmi_classes;
  struct WmiMethod {
    std::string class_name;
    std::string method;
    std::function<void(std::map<std::string, std::string>&)> effect;
  };
  std::vector<WmiMethod> wmi_methods;
  // The open result sets of queries, by the handle value of their enumerator
  // (a ComServices handle, so that com_release takes it): the objects that
  // matched, in order, and the next one to hand out.
  struct WmiRowSet {
    std::string class_name;
    std::vector<size_t> objects;
    size_t next = 0;
  };
  std::map<uintptr_t, WmiRowSet> wmi_row_sets;
  struct Credential {
    Wide target_name;
    uint32_t type = 0;
  };
  std::vector<Credential> credentials;  // in enumeration order
  // The read ends of captured children's output pipes, by the handle value
  // (a FileHandle, so that close_handle takes it). A child whose unread
  // output exceeds the pipe's buffer cannot end: its end time waits in
  // `held_end_ns` until the reader has taken enough.
  struct OutputPipe {
    uint32_t pid = 0;
    std::string program;
    std::string unread;
    std::optional<uint64_t> held_end_ns;
  };
  std::map<uintptr_t, OutputPipe> output_pipes;
  // The current directory a relative path resolves against (empty: none, so
  // a relative path is never found).
  Wide current_directory;
  uint16_t ui_language = 0x0409;
  uint32_t lcid = 0x0409;
  int32_t geo_id = 244;

  uint64_t now_ns = 0;
  struct ScriptedFault {
    Fault fault;
    uint32_t fired = 0;
  };
  std::vector<ScriptedFault> faults;
  std::vector<std::string> changes;
  std::map<uint32_t, std::string> messages;

  // Handle values are unique across machines, so that a handle used on the
  // wrong machine is caught.
  std::map<uintptr_t, HandleData> handles;

  // Calls of each primitive, by the address of its name (each primitive
  // names itself once, in the Installed of its body).
  std::unordered_map<const char*, uint64_t> call_counts;

  State();

  // The code of a scripted fault that fires for this call, if any. A firing
  // fault of a COM call leaves its description (or none) for the thread.
  std::optional<uint32_t> fault(Call call, std::string_view subject);
  void log(Call call, std::string_view subject);

  uintptr_t add_handle(HandleData data);
  template <class T>
  T* handle(uintptr_t value) {
    auto it = handles.find(value);
    return it == handles.end() ? nullptr : std::get_if<T>(&it->second);
  }
  // Removes a handle of kind T; a value that is not one is a fatal misuse.
  template <class T>
  void close(uintptr_t value, std::string_view what) {
    if (handle<T>(value) == nullptr) fatal(std::string(what) + ": not an open handle");
    handles.erase(value);
  }

  // Clock and the processes that end with it.
  void advance_ns(uint64_t ns);
  // Any known process, ended ones included; of a reused id the newest.
  Process* process(uint32_t pid);
  Process& self() { return processes.front(); }
  uint32_t assign_pid(uint32_t wanted);

  // Registry and file helpers shared by the primitives and the Machine API.
  std::shared_ptr<RegNode>& hive(Root root) { return hives[static_cast<size_t>(root)]; }

  // ---- shell links ----
  // The link objects made by sys::create_shell_link, by handle value (a
  // ComServices handle, so that com_release takes it): what the object's last
  // successful Load read. Entries of released objects are dropped when the
  // next object is made.
  struct ShellLinkObject {
    bool loaded = false;
    std::optional<Wide> target;  // the loaded link's path; absent: it holds none
    std::string path;            // the link file as loaded (the GetLinkPath subject)
  };
  std::map<uintptr_t, ShellLinkObject> shell_links;
  // ---- Explorer ----
  // Windows starting its shell again by itself: after this many sleeps
  // (sys::sleep_ms) with no "explorer.exe" running but one ended, a new one
  // runs; absent: the shell never comes back by itself.
  std::optional<uint32_t> shell_restart_pauses;
  uint32_t pauses_without_shell = 0;  // counted since the shell was last seen
  uint32_t shell_restarts = 0;
  // ---- Windows Installer ----
  // ---- Office folders and registry ----
  // ---- file associations ----
  // How often the shell was told that file associations changed
  // (sys::shell_change_notify with SHCNE_ASSOCCHANGED).
  uint32_t association_notices = 0;
};

// The installed machine's state, locked for as long as this object lives.
// Aborts with a clear message when no machine is installed.
class Installed {
 public:
  explicit Installed(const char* primitive);
  Machine::State* operator->() { return state_; }
  Machine::State& operator*() { return *state_; }

 private:
  Machine::State* state_;
  std::unique_lock<std::recursive_mutex> lock_;
};

// The Machine API's own lock of a machine's state.
inline std::unique_lock<std::recursive_mutex> lock(Machine::State& s) {
  return std::unique_lock<std::recursive_mutex>(s.mutex);
}

// ---- Shared pieces of the areas ----------------------------------------------

// Files (files.cpp).
std::optional<ParsedPath> parse_path(WideView path, uint32_t& error, Names names = Names::Win32);

// A program started by one of the process-creating primitives: its pid, its
// script, and the path it was started from.
struct LaunchedChild {
  uint32_t pid = 0;
  ToolScript tool;
  std::string path;
};

// The common part of starting a child: the fault check, the program's script
// and file, the process and its ChildRecord. `prepare` may adjust the process
// (its end) before it is added.
uint32_t launch_child(Machine::State& s, const sys::ChildSpec& child_spec, bool output_null,
                      const std::function<void(Process&)>& prepare, LaunchedChild& out);

// Calls the script's on_start with the arguments of the command line.
void run_on_start(const ToolScript& tool, WideView command_line);

// Makes every scheduled change of the started programs that is due by now,
// in time order (child.cpp). A change may start programs and so schedule
// more.
void apply_due_changes(Machine::State& s);

// Windows's own restart of its shell, when it is due at this sleep
// (shell.cpp).
void restart_shell_if_due(Machine::State& s);
ParsedPath parse_path_or_die(std::string_view path);
struct Resolved {
  uint32_t error = 0;
  FileNode* node = nullptr;
  FileNode* parent = nullptr;
  char drive = 0;
  std::vector<Wide> parts;  // the real location of the node, links resolved
};
Resolved resolve(Machine::State& s, const ParsedPath& path, bool follow_final, int depth = 0);
std::string path_text(char drive, const std::vector<Wide>& parts);

// Fault subjects as the scenario writes them, normalised like the calls'.
std::string normalise_subject(Call call, std::string_view subject);

}  // namespace zv::sim
