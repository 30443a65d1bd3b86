// The simulated Windows machine behind the seam's primitives (os/sys_*.h) in
// host builds.
//
// A test builds a Machine, installs it (SimInstall), runs real code on it and
// then looks at the machine and at its change log. Everything behaves like
// Windows where the program can tell: registry names compare without regard to
// case, subkeys enumerate in sorted (case-folded) order and values in creation
// order, folder listings start with "." and ".." and are sorted, file calls
// read a path outside the "\\?\" form as Win32 does (a component's final dot
// and the last component's final dots and blanks trimmed, a separator after a
// file name refused with ERROR_PATH_NOT_FOUND), the clock is
// virtual (a sleep advances it at once), and faults are scripted per call and
// path. Paths and names are UTF-8/WTF-8 texts here; in file paths '\' and '/'
// both separate, in registry paths only '\' does ('/' is a legal key name
// character).
//
// Names compare one UTF-16 unit at a time, ASCII letters folded to upper case
// as the system's tables do (so "a_b" sorts after "ALPHA", as on NTFS and in
// the registry), other characters by their simple lower case. File paths must
// be absolute drive paths ("\\?\" accepted, up to 32,767 units; there is no
// current directory, so a relative path is never found). Every primitive
// needs an installed machine, and each handle belongs to the machine that
// made it: elsewhere a call with it fails with ERROR_INVALID_HANDLE, and
// closing it there (or closing it twice) stops the test run with a message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/sys.h"
#include "os/sys_registry.h"

namespace zv::sim {

// Registry roots of the simulation.
enum class Root { LocalMachine, CurrentUser, Users, ClassesRoot };

// Primitive calls that a fault can be scripted for.
enum class Call {
  RegOpenKey,        // path relative to the root, e.g. "HKLM\SOFTWARE\X"
  RegQueryValue,     // "<key path>\<value name>"
  RegEnumKey,        // key path
  RegEnumValue,      // key path
  RegDeleteValue,    // "<key path>\<value name>"
  RegDeleteKey,      // key path (RegDeleteKeyExW)
  RegDeleteTree,     // key path
  FindFirstFile,     // folder path
  FindNextFile,      // folder path
  GetAttributes,     // path (both attribute readers)
  SetAttributes,     // path
  DeleteFile,        // path (DeleteFileW)
  DeleteFilePosix,   // path
  RemoveDirectory,   // path
  SetOwner,          // path
  SetDacl,           // path
  DiskFreeSpace,     // path
  ProcessSession,    // decimal pid
  OpenProcess,       // decimal pid
  TerminateProcess,  // decimal pid
  OpenProcessToken,  // decimal pid
  GetTokenUser,      // decimal pid
  ConvertSid,        // the SID's string form
  CreateSnapshot,    // ""
  ProcessNext,       // decimal index of the entry that fails
  CreateProcess,     // program path
  WaitProcess,       // decimal pid
  ComInitialize,     // ""
  CreateLocator,     // ""
  ConnectServer,     // namespace
  SetProxyBlanket,   // ""
  GetProperty,       // property name
  ComInitializeSecurity,  // ""
  OpenFile,          // path (open_file_for_reading)
  ReadFile,          // path of the open file
  CreateFile,        // path (create_file_for_writing)
  WriteFile,         // path of the open file
  LookupPrivilege,   // privilege name as asked for
  AdjustPrivilege,   // privilege name (its canonical spelling)
  CreateWellKnownSid,  // decimal WELL_KNOWN_SID_TYPE
  SetEntriesInAcl,   // the trustee SID's string form
  QueryImageName,    // decimal pid (QueryFullProcessImageNameW)
  ExecQuery,         // the query text (WQL)
  WmiNext,           // the class the query names
  ExecMethod,        // "<object path> <method>"
  CredEnumerate,     // the filter
  CredDelete,        // the target name
  ReadPipe,          // program path of the captured child
  CreateShellLink,   // "" (CoCreateInstance of the shell's link object)
  LoadShellLink,     // the link file's path (IPersistFile::Load)
  GetLinkPath,       // the loaded link file's path (IShellLinkW::GetPath)
  RegSetValue,       // "<key path>\<value name>" (RegSetValueExW)
  ChangeNotify,      // the event in hex, "0x08000000" (SHChangeNotify; never fails)
  ModuleFileName,    // "" (GetModuleFileNameW of the program itself)
};

// The call's name as the change log writes it ("RegDeleteTree").
std::string_view call_name(Call call);

// A scripted fault: the call fails with `code` (a Win32 code, or an HRESULT
// for COM calls) when its subject matches `subject` (compared without regard
// to case; an empty subject matches every call of that kind). `times` limits
// how often it fires (0: always). A COM fault may leave an error description.
struct Fault {
  Call call;
  std::string subject;
  uint32_t code;
  uint32_t times = 0;
  std::optional<std::string> com_description{};
};

// A System32 tool (or any program) that the simulation can start.
struct ToolScript {
  uint32_t exit_code = 0;
  uint64_t run_time_ms = 0;    // virtual time until it ends
  bool never_ends = false;     // runs until terminated
  std::string output{};        // what it prints (for captured runs)
  // Called with the argument list when the tool starts; may change the machine.
  std::function<void(const std::vector<std::string>& args)> on_start{};
};

// A started child, as the log and tests see it.
struct ChildRecord {
  uint32_t pid = 0;
  std::string program{};
  std::string command_line{};
  uint32_t creation_flags = 0;
  bool stdin_null = false;
  bool output_null = false;
  bool terminated = false;
};

struct ProcessSpec {
  std::string exe_file{};   // szExeFile, e.g. "WINWORD.EXE"
  uint32_t session = 1;
  std::string user_sid{};   // token user, e.g. "S-1-5-21-1-2-3-1001"; empty: no token
  std::string image_path{}; // full executable path
  bool session_readable = true;
  // szExeFile as raw UTF-16 (unpaired surrogates, over-long names); when set
  // it replaces exe_file.
  std::optional<sys::Wide> exe_file_units{};
};

struct FileInfo {
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint32_t reparse_tag = 0;
  std::string link_target{}; // for junctions and symbolic links
  sys::SecurityId owner{};
  sys::AccessList dacl{};
  bool dacl_protected = false;
};

// A new Machine has one fixed drive "C:\" (root folder present, 100 GiB free),
// no environment variables, no registry keys beyond the empty roots, no
// processes but its own (pid 4000, session 1, SID "S-1-5-21-1000-1000-1000-1001",
// image "C:\Zarvelin\zarvelin.exe"), WMI available, and the clock at 0.
class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- Registry (paths below the root, e.g. "SOFTWARE\Microsoft") ----
  void create_key(Root root, std::string_view path);
  // Sets a value, creating the key path. `data` is the raw value data.
  void set_value(Root root, std::string_view path, std::string_view name, uint32_t type,
                 std::vector<uint8_t> data);
  // Text values stored as UTF-16 with one terminating NUL (REG_SZ by default).
  void set_string(Root root, std::string_view path, std::string_view name, std::string_view text,
                  uint32_t type = sys::reg::sz);
  void set_dword(Root root, std::string_view path, std::string_view name, uint32_t value);
  // Key and value names given as raw UTF-16 (for unpaired surrogates).
  void create_key_wide(Root root, const sys::Wide& path);
  void set_value_wide(Root root, const sys::Wide& path, const sys::Wide& name, uint32_t type,
                      std::vector<uint8_t> data);
  bool key_exists(Root root, std::string_view path) const;
  bool value_exists(Root root, std::string_view path, std::string_view name) const;
  std::optional<std::vector<uint8_t>> value_data(Root root, std::string_view path,
                                                 std::string_view name) const;
  std::vector<std::string> subkey_names(Root root, std::string_view path) const;
  // Removes a key with everything below it, as another program does (an
  // uninstaller, say): not in the change log. Nothing happens when it is
  // missing; a hive itself is never removed.
  void remove_key(Root root, std::string_view path);

  // ---- Files (absolute paths, e.g. "C:\Program Files\X") ----
  // Creates the folder and every missing parent (a drive "C:" must exist or is
  // created as a fixed drive).
  void add_folder(std::string_view path, uint32_t attributes = 0);
  // Creates the file (and its parent folders) with a size. It has the archive
  // attribute besides the ones given, as every file Windows creates. Names
  // are taken exactly (a name may end in a dot or a blank).
  void add_file(std::string_view path, uint64_t size, uint32_t attributes = 0);
  // A directory junction at `path` pointing to the folder `target`.
  void add_junction(std::string_view path, std::string_view target);
  // A symbolic link (to a folder or a file).
  void add_symlink(std::string_view path, std::string_view target, bool directory);
  // Another reparse point that is no name surrogate (a cloud placeholder).
  void set_reparse_tag(std::string_view path, uint32_t tag);
  // A file held open by another process without delete sharing: deleting it
  // (either way) fails with ERROR_SHARING_VIOLATION.
  void hold_open(std::string_view path);
  void release(std::string_view path);
  // A file (and its parents) holding these bytes; its size is theirs.
  void set_file_contents(std::string_view path, std::vector<uint8_t> bytes);
  // A file's bytes (zeros beyond the bytes given, up to its size); absent
  // when there is no such file.
  std::optional<std::vector<uint8_t>> file_contents(std::string_view path) const;
  // Removes a file, link or folder tree (a link, not what it points to), as
  // another program does: not in the change log. Nothing happens when it is
  // missing.
  void remove_entry(std::string_view path);
  bool exists(std::string_view path) const;  // the entry itself, links not followed
  std::optional<FileInfo> file_info(std::string_view path) const;
  std::vector<std::string> all_paths() const;  // every entry, sorted

  // ---- Drives ----
  // Drive type (GetDriveTypeW) and free bytes of a drive letter.
  void set_drive(char letter, uint32_t drive_type, uint64_t free_bytes);
  // Free bytes of a drive (deleting a file adds its size); 0 for no drive.
  uint64_t free_bytes(char letter) const;

  // ---- Environment ----
  void set_env(std::string_view name, std::string_view value);
  void unset_env(std::string_view name);

  // ---- Processes ----
  // The program's own process.
  void set_self(uint32_t pid, uint32_t session, std::string_view user_sid);
  // Adds a process in snapshot order; returns its pid (given or assigned).
  uint32_t add_process(const ProcessSpec& child_spec, uint32_t pid = 0);
  bool process_running(uint32_t pid) const;
  // Windows handing a process id to another program, as when the listed
  // program quits before the program acts on what it read: right after the
  // next call of kind `after` on that process (Call::CreateSnapshot: a
  // snapshot that lists it; Call::QueryImageName: its image read), the
  // process ends and `successor` starts with the same id, in its place in
  // later snapshots. Windows's doing, not the program's: not in the change
  // log.
  void reuse_pid_after(Call after, uint32_t pid, ProcessSpec successor);

  // ---- Programs and tools ----
  // A program file that create_process can start (the path is also added as a
  // file of the tree when missing).
  void add_program(std::string_view path, ToolScript script);
  const std::vector<ChildRecord>& children() const;

  // ---- Start-up ----
  // The program's own command line (GetCommandLineW); by default its quoted
  // image path alone.
  void set_command_line(std::string_view command_line);
  // The program's own executable path (GetModuleFileNameW, its image path);
  // the command line is left as it is.
  void set_self_image(std::string_view path);
  // The program's current directory: file calls given a relative path resolve
  // it against this folder, as Windows does (by default there is none, and a
  // relative path is never found).
  void set_current_directory(std::string_view folder);
  // GetUserDefaultUILanguage, GetUserDefaultLCID, GetUserGeoID; by default
  // English (United States): 0x0409, 0x0409, 244.
  void set_user_locale(uint16_t ui_language, uint32_t lcid, int32_t geo_id);

  // ---- COM and WMI ----
  void set_wmi_available(bool up);
  // A WMI object (class and properties, names without regard to case); the
  // result is a new reference to it, as a query would hand out.
  sys::ComObject add_wmi_object(std::string_view class_name,
                                std::map<std::string, std::string> properties);

  // ---- Clock ----
  uint64_t now_ns() const;
  void advance_ms(uint64_t ms);

  // ---- Faults ----
  void add_fault(Fault fault);
  void clear_faults();

  // ---- Log of every call that changes the machine ----
  // One line per successful changing call (a failed or refused call changed
  // nothing and is not logged; reads never are): "<call> <subject>", with the
  // call's name and its fault subject, e.g.
  // "RegDeleteTree HKLM\SOFTWARE\X", "DeleteFile C:\a.txt",
  // "CreateProcess C:\Windows\System32\sc.exe", "TerminateProcess 1234".
  const std::vector<std::string>& changes() const;
  void clear_changes();

  // ---- Message boxes shown (text, caption, flags), in order ----
  struct MessageBox {
    std::string text;
    std::string caption;
    uint32_t flags = 0;
  };
  const std::vector<MessageBox>& message_boxes() const;

  // ---- System message texts ----
  // The description FormatMessageW gives for a code (a built-in table covers
  // the common Win32 codes and HRESULTs); scripts may add or replace texts.
  void set_message(uint32_t code, std::string text);

  // Handles of any kind (keys, listings, processes, tokens, snapshots, COM
  // objects) that are open now: a test can check that code closes what it
  // opens.
  size_t open_handles() const;

  // ---- Calls into the seam ----
  // How often each primitive was called (reads, changes and closes alike,
  // failed calls too) since the machine was made or the counts were cleared,
  // by the primitive's name ("reg_open_key_ex", "find_next_file",
  // "create_shell_link", ...). The counts are deterministic: a benchmark
  // and a test measure the program's system calls by them.
  std::map<std::string, uint64_t> call_counts() const;
  void clear_call_counts();

  // What the machine holds: keys and values of the machine's and the
  // current user's hives (the hives themselves not counted), files and
  // folders of every drive (the drive roots not counted).
  struct Census {
    uint64_t keys = 0;
    uint64_t values = 0;
    uint64_t files = 0;
    uint64_t folders = 0;
  };
  Census census() const;

  // ---- security: privileges, well-known SIDs, access lists ----
  // Whether the program's own token holds a privilege (by its name, e.g.
  // "SeRestorePrivilege"; an unknown name stops the test run). By default it
  // holds SeTakeOwnershipPrivilege, SeBackupPrivilege, SeRestorePrivilege,
  // SeShutdownPrivilege and SeDebugPrivilege, all disabled. Enabling a
  // privilege that is not held succeeds with ERROR_NOT_ALL_ASSIGNED and
  // changes nothing; enabling a held one is logged as
  // "AdjustPrivilege <name>". Taking a privilege away also disables it.
  void set_privilege_held(std::string_view name, bool held);
  bool privilege_enabled(std::string_view name) const;
  // ---- uninstallers and programs with a window ----
  // A change the program at `path` makes `after_ms` of virtual time after each
  // of its starts with its window (an uninstaller removing its Uninstall key,
  // say). A due change takes effect when a process is next waited for or
  // asked whether it has ended (sys::wait_for_single_object), before the
  // answer: code that polls a program sees the change at its first poll at or
  // after that time. A program that has ended (by itself before that time, or
  // terminated) makes no further change. Changes run in time order; one may
  // use the Machine API and the primitives.
  void add_program_change(std::string_view path, uint64_t after_ms, std::function<void()> change);
  // True for a child started with its normal window
  // (sys::start_program_with_window); false for hidden tools and other pids.
  bool started_with_window(uint32_t pid) const;
  // ---- WMI queries and methods, credentials, captured tool output ----
  // WMI: a query names one class; a class exists when it has objects or was
  // added here, otherwise the query fails with WBEM_E_INVALID_CLASS. Queries
  // take "SELECT * | <names> FROM <class> [WHERE <cond> AND ...]" with the
  // conditions "<name> = '<text>'" (text compared without regard to case)
  // and "<name> IS [NOT] NULL"; anything else fails with
  // WBEM_E_INVALID_QUERY. The rows are the matching objects in the order
  // added, each with all its properties. An object's path is its "__RELPATH"
  // property, else <class>.ID="<ID>".
  void add_wmi_class(std::string_view class_name);
  // A method that ExecMethod can call on the objects of a class (names
  // without regard to case); when a call succeeds the effect, if any, changes
  // the object's properties. A method the class does not have fails with
  // WBEM_E_INVALID_METHOD, a path that names no object with WBEM_E_NOT_FOUND;
  // a scripted fault (Call::ExecMethod, subject "<path> <method>") with any
  // HRESULT and COM description.
  void add_wmi_method(std::string_view class_name, std::string_view method,
                      std::function<void(std::map<std::string, std::string>& properties)> effect = {});
  // The properties of a class's objects, in the order added.
  std::vector<std::map<std::string, std::string>> wmi_objects(std::string_view class_name) const;
  // Credentials of the store, enumerated in the order added. A filter ending
  // in "*" matches the target names that begin with the text before it, any
  // other filter the name itself (both without regard to case); an empty
  // filter matches all. A credential that cannot be deleted is a scripted
  // fault (Call::CredDelete, subject: its target name).
  void add_credential(std::string_view target_name, uint32_t type);
  void add_credential_wide(const sys::Wide& target_name, uint32_t type);
  std::vector<std::string> credential_targets() const;  // WTF-8
  // Captured runs (sys::create_process_captured) start programs added with
  // add_program: the child's standard output is the script's `output`; a
  // start fails by a Call::CreateProcess fault, a read by a Call::ReadPipe
  // fault (subject: the program path). A captured run is how the program
  // reads a listing and is not logged as a change; the child appears in
  // children() with output_null false. The pipe holds 4096 bytes: a child
  // with more output ends only once the reader has taken all but that much,
  // so waiting for it before reading never returns (a fatal endless wait),
  // as on Windows. Reading past the output waits (on the virtual clock) for
  // the child to end; for a child that never ends that is a fatal endless
  // read.

  // ---- shell links ----
  // A shell link file (.lnk) at `path` (parents created) whose target path is
  // `target` exactly as IShellLinkW::SetPath was given it, or, without one, a
  // link to a shell-namespace item (GetPath gives S_FALSE and an empty text).
  // The file's bytes are the simulation's own link form: the link header's
  // size and class id, then the target, then zeros up to the size the shell
  // gives such a link when it saves it (238 bytes for "C:\x.exe", 80 without
  // a target; more per component of the path). The shell's link object loads only
  // such files: any other file fails to load with E_FAIL, a folder with
  // E_ACCESSDENIED, a missing path with the HRESULT of its Win32 error. Faults:
  // Call::CreateShellLink (""), Call::LoadShellLink (the path as loaded),
  // Call::GetLinkPath (the loaded link's path). CoCreateInstance fails with
  // CO_E_NOTINITIALIZED on a thread that has not initialised COM.
  void add_shell_link(std::string_view path, std::optional<std::string> target, uint32_t attributes = 0);
  // ---- Explorer ----
  // Windows starting its shell again by itself. Once no "explorer.exe"
  // process runs and at least one has ended, a new "explorer.exe" (session,
  // user and image of the last one that ended) starts during the
  // `pauses`-th sleep (sys::sleep_ms) of the program after that, so a look
  // at the process list after that sleep finds it; `pauses` 0 counts as 1.
  // Absent, the default: the shell never comes back by itself. The restart is
  // Windows's doing, not the program's: it is not in the change log.
  void set_shell_restart(std::optional<uint32_t> pauses);
  // How often the shell came back by itself.
  uint32_t shell_restarts() const;
  // ---- Windows Installer ----
  // ---- Office folders and registry ----
  // ---- file associations ----
  // How often the program told the shell that file associations changed
  // (SHChangeNotify with SHCNE_ASSOCCHANGED). Each notice is also logged as
  // "ChangeNotify 0x08000000"; a text value written is logged as
  // "RegSetValue <key path>\<value name>" (faults: Call::RegSetValue, same
  // subject; the key must be open with KEY_SET_VALUE).
  uint32_t association_notices() const;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// What sys::exit_process throws in the simulation, so that a test can catch
// the program's exit and its code.
struct ProcessExit {
  uint32_t code = 0;
};

// The argument list of a command line by the rules of CommandLineToArgvW
// (argv[0] included). WTF-8 in and out.
std::vector<std::string> split_command_line(std::string_view command_line);

// String SIDs ("S-1-5-32-544") and their binary form; absent when malformed.
std::optional<sys::SecurityId> sid_from_string(std::string_view text);
std::optional<std::string> sid_to_string(const sys::SecurityId& sid);

// The machine the primitives act on now; null when none is installed.
Machine* installed_machine();

// Makes `machine` the one the primitives act on while it is in scope.
class SimInstall {
 public:
  explicit SimInstall(Machine& machine);
  ~SimInstall();
  SimInstall(const SimInstall&) = delete;
  SimInstall& operator=(const SimInstall&) = delete;

 private:
  Machine* previous_;
};

}  // namespace zv::sim
