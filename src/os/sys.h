// The Windows-access seam: one thin primitive per system call, filed by area.
//
// Everything the program needs from the operating system goes through these
// functions. They are implemented twice and chosen at link time:
//   src/os/win32/  the real Win32 calls (Windows builds),
//   src/os/sim/    a simulated Windows machine (host builds and tests).
// Each area has its header here and a file of the same name in both
// implementations: sys_<area>.h, win32/<area>.cpp, sim/<area>.cpp, for the
// areas registry, files, security, processes, child (child processes),
// captured (children whose output is read), com, wmi, credentials, shell,
// time, environment, errors (error descriptions) and startup. This header
// holds what they share: texts, error codes, security identifiers and the
// owning handle types.
//
// Signatures carry no Win32 type: handles are small owning types of our own,
// texts are UTF-16 (char16_t) exactly as the system sees them, errors are the
// Win32 error codes (or HRESULTs for COM) the call would give. Buffer growth,
// retries, fallbacks and error texts live above this layer, in portable code.
// Every result is to be looked at: a primitive whose result a caller does not
// need is discarded on purpose, as `(void)sys::call(...)`.
//
// A path, name or command line that holds a NUL is refused with
// ERROR_INVALID_NAME (as an HRESULT where the call gives one): the system's
// NUL-terminated strings would see only the part before it, and so another
// key or file (a parent key, the whole Uninstall root even). File paths reach
// the primitives as os/files.h's system_path forms them and are passed on as
// they are.
#pragma once

#include <cstdint>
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

// A security identifier or an access list in the system's binary form.
struct SecurityId {
  std::vector<uint8_t> bytes;
  bool operator==(const SecurityId&) const = default;
};
struct AccessList {
  std::vector<uint8_t> bytes;
  bool operator==(const AccessList&) const = default;
};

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

// The closers, each in the file of its area: RegCloseKey (registry),
// FindClose (files), CloseHandle (processes), IUnknown::Release (com).
void reg_close_key(uintptr_t key);
void find_close(uintptr_t find);
void close_handle(uintptr_t handle);
void com_release(uintptr_t object);

using RegKey = Owned<reg_close_key>;
using FindHandle = Owned<find_close>;
using Handle = Owned<close_handle>;  // processes, tokens, snapshots, files, pipes
using ComObject = Owned<com_release>;

// A predefined registry root (the values of HKEY_CURRENT_USER etc., see
// sys_registry.h): never closed.
[[nodiscard]] inline RegKey predefined_key(uintptr_t root) { return RegKey(root, false); }

}  // namespace zv::sys
