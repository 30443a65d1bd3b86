// The Windows-access seam: one thin primitive per system call.
//
// Everything the program needs from the operating system goes through these
// functions. They are implemented twice and chosen at link time:
//   src/os/win32/  the real Win32 calls (Windows builds),
//   src/os/sim/    a simulated Windows machine (host builds and tests).
// Signatures carry no Win32 type: handles are small owning types of our own,
// texts are UTF-16 (char16_t) exactly as the system sees them, errors are the
// Win32 error codes (or HRESULTs for COM) the call would give. Buffer growth,
// retries, fallbacks and error texts live above this layer, in portable code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::sys {

using Wide = std::u16string;
using WideView = std::u16string_view;

// Win32 error codes the portable code tests for.
namespace err {
inline constexpr uint32_t success = 0;
inline constexpr uint32_t file_not_found = 2;
inline constexpr uint32_t path_not_found = 3;
inline constexpr uint32_t access_denied = 5;
inline constexpr uint32_t invalid_handle = 6;
inline constexpr uint32_t not_enough_memory = 8;
inline constexpr uint32_t no_more_files = 18;
inline constexpr uint32_t sharing_violation = 32;
inline constexpr uint32_t not_supported = 50;
inline constexpr uint32_t invalid_parameter = 87;
inline constexpr uint32_t insufficient_buffer = 122;
inline constexpr uint32_t invalid_name = 123;
inline constexpr uint32_t dir_not_empty = 145;
inline constexpr uint32_t already_exists = 183;
inline constexpr uint32_t envvar_not_found = 203;
inline constexpr uint32_t more_data = 234;
inline constexpr uint32_t no_more_items = 259;
inline constexpr uint32_t not_all_assigned = 1300;
inline constexpr uint32_t service_not_active = 1062;
inline constexpr uint32_t service_does_not_exist = 1060;
}  // namespace err

// Registry value types.
namespace reg {
inline constexpr uint32_t none = 0;
inline constexpr uint32_t sz = 1;
inline constexpr uint32_t expand_sz = 2;
inline constexpr uint32_t binary = 3;
inline constexpr uint32_t dword = 4;
inline constexpr uint32_t dword_big_endian = 5;
inline constexpr uint32_t link = 6;
inline constexpr uint32_t multi_sz = 7;
inline constexpr uint32_t resource_list = 8;
inline constexpr uint32_t qword = 11;
// Access masks.
inline constexpr uint32_t key_read = 0x20019;
inline constexpr uint32_t key_set_value = 0x0002;
inline constexpr uint32_t key_all_access = 0xF003F;
// Predefined roots (the values of HKEY_CURRENT_USER etc.).
inline constexpr uintptr_t hkey_classes_root = 0x80000000u;
inline constexpr uintptr_t hkey_current_user = 0x80000001u;
inline constexpr uintptr_t hkey_local_machine = 0x80000002u;
inline constexpr uintptr_t hkey_users = 0x80000003u;
}  // namespace reg

// File attributes and reparse tags.
namespace file {
inline constexpr uint32_t attribute_readonly = 0x1;
inline constexpr uint32_t attribute_hidden = 0x2;
inline constexpr uint32_t attribute_system = 0x4;
inline constexpr uint32_t attribute_directory = 0x10;
inline constexpr uint32_t attribute_archive = 0x20;
inline constexpr uint32_t attribute_normal = 0x80;
inline constexpr uint32_t attribute_reparse_point = 0x400;
inline constexpr uint32_t invalid_attributes = 0xFFFFFFFFu;
inline constexpr uint32_t reparse_tag_name_surrogate_bit = 0x20000000u;
inline constexpr uint32_t reparse_tag_mount_point = 0xA0000003u;  // junction
inline constexpr uint32_t reparse_tag_symlink = 0xA000000Cu;
inline constexpr uint32_t drive_fixed = 3;
}  // namespace file

namespace proc {
inline constexpr uint32_t process_terminate = 0x0001;
inline constexpr uint32_t process_query_limited_information = 0x1000;
inline constexpr uint32_t synchronize = 0x00100000;
inline constexpr uint32_t token_query = 0x0008;
inline constexpr uint32_t token_adjust_privileges = 0x0020;
inline constexpr uint32_t wait_object_0 = 0;
inline constexpr uint32_t wait_timeout = 258;
inline constexpr uint32_t wait_failed = 0xFFFFFFFFu;
inline constexpr uint32_t create_no_window = 0x08000000;
}  // namespace proc

// An owning handle. `Close` is the primitive that releases a value; a handle
// that does not own its value (a predefined registry root, the current-process
// pseudo handle) is never closed.
template <void (*Close)(uintptr_t)>
class Owned {
 public:
  Owned() = default;
  Owned(uintptr_t value, bool owned) : value_(value), owned_(owned) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : value_(std::exchange(o.value_, 0)), owned_(std::exchange(o.owned_, false)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      reset();
      value_ = std::exchange(o.value_, 0);
      owned_ = std::exchange(o.owned_, false);
    }
    return *this;
  }
  ~Owned() { reset(); }
  void reset() {
    if (owned_ && value_ != 0) Close(value_);
    value_ = 0;
    owned_ = false;
  }
  uintptr_t value() const { return value_; }
  bool owned() const { return owned_; }
  explicit operator bool() const { return value_ != 0; }

 private:
  uintptr_t value_ = 0;
  bool owned_ = false;
};

void reg_close_key(uintptr_t key);
void find_close(uintptr_t find);
void close_handle(uintptr_t handle);
void com_release(uintptr_t object);

using RegKey = Owned<reg_close_key>;
using FindHandle = Owned<find_close>;
using Handle = Owned<close_handle>;  // processes, tokens, snapshots
using ComObject = Owned<com_release>;

// A predefined root: never closed.
inline RegKey predefined_key(uintptr_t root) { return RegKey(root, false); }

// ---- Registry -------------------------------------------------------------

// RegOpenKeyExW(root, path, 0, access, &out): native view, never a WOW64 flag.
uint32_t reg_open_key_ex(const RegKey& root, WideView path, uint32_t access, RegKey& out);

// RegQueryValueExW(key, name, 0, &type, data, &size). `size` holds the buffer's
// size on entry and the data's size on return; with ERROR_MORE_DATA it holds
// the size needed. `data` may be null to ask for the size only.
uint32_t reg_query_value_ex(const RegKey& key, WideView name, uint32_t& type, uint8_t* data,
                            uint32_t& size);

// RegEnumKeyExW(key, index, name, &name_len, ...). `name_len` holds the buffer's
// capacity in UTF-16 units on entry and the name's length (without NUL) on
// return.
uint32_t reg_enum_key_ex(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len);

// RegEnumValueW(key, index, name, &name_len, 0, &type, data, &data_size).
uint32_t reg_enum_value(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len,
                        uint32_t& type, uint8_t* data, uint32_t& data_size);

// RegDeleteValueW(key, name).
uint32_t reg_delete_value(const RegKey& key, WideView name);

// RegDeleteKeyExW(root, path, view, reserved).
uint32_t reg_delete_key_ex(const RegKey& root, WideView path, uint32_t view, uint32_t reserved);

// RegDeleteTreeW(root, path).
uint32_t reg_delete_tree(const RegKey& root, WideView path);

// ---- Error descriptions ---------------------------------------------------

// FormatMessageW(FROM_SYSTEM | IGNORE_INSERTS, code): the system's own text,
// absent when it has none. Works for Win32 codes and HRESULTs alike.
std::optional<Wide> format_system_message(uint32_t code);

// GetErrorInfo: the description of the calling thread's COM error object,
// absent when the last failing call left none (or it has no description).
std::optional<Wide> take_com_error_description();

// ---- Environment, drives, free space --------------------------------------

// GetEnvironmentVariableW: absent when the variable is unset; an empty value is
// present and empty.
std::optional<Wide> get_environment_variable(WideView name);

// GetDriveTypeW(root).
uint32_t get_drive_type(WideView root);

// GetDiskFreeSpaceExW(path, nullptr, nullptr, &total_free).
uint32_t get_disk_free_space_ex(WideView path, uint64_t& total_free);

// ---- Files ----------------------------------------------------------------

struct FindData {
  uint32_t attributes = 0;
  uint64_t size = 0;
  uint32_t reparse_tag = 0;  // dwReserved0, meaningful with the reparse attribute
  Wide name;                 // cFileName
};

// FindFirstFileExW(pattern, FindExInfoBasic, ...). Like the system, the
// listing of a folder includes "." and "..".
uint32_t find_first_file(WideView pattern, FindHandle& out, FindData& data);
// FindNextFileW; ERROR_NO_MORE_FILES at the end.
uint32_t find_next_file(const FindHandle& find, FindData& data);

// GetFileAttributesW: the path's own attributes (a link is not followed).
uint32_t get_file_attributes(WideView path, uint32_t& attributes);

// The attributes of what the path resolves to (junctions and symbolic links
// followed): CreateFileW(0 access, share all, OPEN_EXISTING,
// FILE_FLAG_BACKUP_SEMANTICS) and GetFileInformationByHandle.
uint32_t get_file_attributes_followed(WideView path, uint32_t& attributes);

// The path's own attributes and reparse tag, the link not followed:
// CreateFileW(FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT |
// FILE_FLAG_BACKUP_SEMANTICS) and GetFileInformationByHandleEx
// (FileAttributeTagInfo). The tag is 0 for a path that is no reparse point.
uint32_t get_attribute_tag(WideView path, uint32_t& attributes, uint32_t& reparse_tag);

// SetFileAttributesW.
uint32_t set_file_attributes(WideView path, uint32_t attributes);

// DeleteFileW.
uint32_t delete_file(WideView path);

// Opens the path for DELETE without following a link and marks it deleted with
// POSIX semantics, ignoring the read-only attribute (FileDispositionInfoEx).
uint32_t delete_file_posix(WideView path);

// RemoveDirectoryW: an empty folder, or a directory junction / link itself.
uint32_t remove_directory(WideView path);

// A security identifier or an access list in the system's binary form.
struct SecurityId {
  std::vector<uint8_t> bytes;
  bool operator==(const SecurityId&) const = default;
};
struct AccessList {
  std::vector<uint8_t> bytes;
  bool operator==(const AccessList&) const = default;
};

// SetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, ...).
uint32_t set_file_owner(WideView path, const SecurityId& owner);

// SetNamedSecurityInfoW(path, SE_FILE_OBJECT,
// DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, ..., dacl, ...).
uint32_t set_file_dacl_protected(WideView path, const AccessList& dacl);

// CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL): a file opened for
// reading its contents.
uint32_t open_file_for_reading(WideView path, Handle& out);

// SetFilePointerEx(file, offset, FILE_BEGIN) and ReadFile of up to `size`
// bytes; `read` receives the count actually read (short at the end of a file).
uint32_t read_file_at(const Handle& file, uint64_t offset, uint8_t* data, uint32_t size, uint32_t& read);

// ---- Processes ------------------------------------------------------------

uint32_t get_current_process_id();

// The current-process pseudo handle (not owned, never closed).
Handle get_current_process();

// ProcessIdToSessionId.
uint32_t process_id_to_session_id(uint32_t pid, uint32_t& session);

struct ProcessEntry32 {
  uint32_t pid = 0;
  std::array<char16_t, 260> exe_file{};  // szExeFile, NUL-terminated unless full
};

// CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0).
uint32_t create_process_snapshot(Handle& out);
// Process32FirstW / Process32NextW (the entry size set by the primitive).
uint32_t process32_first(const Handle& snapshot, ProcessEntry32& entry);
uint32_t process32_next(const Handle& snapshot, ProcessEntry32& entry);

// OpenProcess(access, FALSE, pid).
uint32_t open_process(uint32_t access, uint32_t pid, Handle& out);

// TerminateProcess(process, exit_code).
uint32_t terminate_process(const Handle& process, uint32_t exit_code);

// WaitForSingleObject(process, ms). Returns 0 and sets `result` to
// wait_object_0 or wait_timeout; on WAIT_FAILED returns the last error.
uint32_t wait_for_single_object(const Handle& process, uint32_t ms, uint32_t& result);

// GetExitCodeProcess.
uint32_t get_exit_code_process(const Handle& process, uint32_t& code);

// OpenProcessToken(process, access, &out).
uint32_t open_process_token(const Handle& process, uint32_t access, Handle& out);

// GetTokenInformation(token, TokenUser, buffer of `buffer_size` bytes): the
// user's SID out of the TOKEN_USER structure.
uint32_t get_token_user(const Handle& token, uint32_t buffer_size, SecurityId& sid);

// ConvertSidToStringSidW, the system buffer freed with LocalFree.
uint32_t convert_sid_to_string_sid(const SecurityId& sid, Wide& out);

// How a child process is started (CreateProcessW).
struct ChildSpec {
  Wide program;       // lpApplicationName: the program file itself
  Wide command_line;  // the whole command line, program quoted first
  uint32_t creation_flags = 0;
  bool stdin_null = true;   // standard input from the null device
  bool output_null = true;  // standard output and error to the null device
};

// CreateProcessW; `process` receives the child's process handle.
uint32_t create_process(const ChildSpec& child_spec, Handle& process);

// ---- Start-up -------------------------------------------------------------

// GetCommandLineW split by CommandLineToArgvW (the program's own path first).
std::vector<Wide> command_line_arguments();

// GetModuleFileNameW(nullptr, buffer, capacity): the program's own path.
// `length` receives the UTF-16 units written (without the NUL); a path that
// does not fit is cut and the call gives ERROR_INSUFFICIENT_BUFFER.
uint32_t get_module_file_name(char16_t* buffer, uint32_t capacity, uint32_t& length);

// GetUserDefaultUILanguage, GetUserDefaultLCID, GetUserGeoID(GEOCLASS_NATION).
uint16_t get_user_default_ui_language();
uint32_t get_user_default_lcid();
int32_t get_user_geo_id();

// CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
// FILE_ATTRIBUTE_NORMAL): a new or truncated file.
uint32_t create_file_for_writing(WideView path, Handle& out);

// WriteFile of all `size` bytes in one call; `written` receives the count.
uint32_t write_file(const Handle& file, const uint8_t* data, uint32_t size, uint32_t& written);

// ExitProcess.
[[noreturn]] void exit_process(uint32_t code);

// MessageBoxW(nullptr, text, caption, flags), waiting until it is closed.
void message_box(WideView text, WideView caption, uint32_t flags);

// ---- Time -----------------------------------------------------------------

// A monotonic clock in nanoseconds (QueryPerformanceCounter on Windows).
uint64_t monotonic_ns();
// Sleep.
void sleep_ms(uint32_t ms);

// ---- COM and WMI ----------------------------------------------------------

// CoInitializeEx(nullptr, COINIT_MULTITHREADED).
uint32_t co_initialize_mta();

// CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
// RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr).
uint32_t co_initialize_security();

// CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator).
uint32_t create_wbem_locator(ComObject& locator);

// IWbemLocator::ConnectServer(ns, nullptr, nullptr, nullptr, 0x80, nullptr,
// nullptr). A success without an object leaves `services` empty.
uint32_t wbem_connect_server(const ComObject& locator, WideView ns, ComObject& services);

// CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
// RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE).
uint32_t set_wbem_proxy_blanket(const ComObject& services);

// IWbemClassObject::Get(name), VariantToPropVariant and PropVariantToBSTR:
// the property as text. The HRESULT of the first failing call, else 0.
uint32_t wbem_get_property_text(const ComObject& object, WideView name, Wide& out);

}  // namespace zv::sys
