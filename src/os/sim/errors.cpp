// The simulated error descriptions: the English system message texts
// (FormatMessageW from the system table, with the trailing line break the
// system includes), texts a test gives, and the description a failing COM
// call leaves for its thread.
#include <map>

#include "os/sim/state.h"
#include "os/sys_errors.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

const std::map<uint32_t, const char*>& table() {
  static const std::map<uint32_t, const char*> texts = {
      {0, "The operation completed successfully."},
      {1, "Incorrect function."},
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {5, "Access is denied."},
      {6, "The handle is invalid."},
      {8, "Not enough memory resources are available to process this command."},
      {15, "The system cannot find the drive specified."},
      {18, "There are no more files."},
      {32, "The process cannot access the file because it is being used by another process."},
      {50, "The request is not supported."},
      {53, "The network path was not found."},
      {87, "The parameter is incorrect."},
      {122, "The data area passed to a system call is too small."},
      {123, "The filename, directory name, or volume label syntax is incorrect."},
      {145, "The directory is not empty."},
      {161, "The specified path is invalid."},
      {183, "Cannot create a file when that file already exists."},
      {203, "The system could not find the environment option that was entered."},
      {206, "The filename or extension is too long."},
      {234, "More data is available."},
      {258, "The wait operation timed out."},
      {259, "No more data is available."},
      {267, "The directory name is invalid."},
      {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
      {1051, "A stop control has been sent to a service that other running services are dependent on."},
      {1058, "The service cannot be started, either because it is disabled or because it has no enabled "
             "devices associated with it."},
      {1060, "The specified service does not exist as an installed service."},
      {1062, "The service has not been started."},
      {1072, "The specified service has been marked for deletion."},
      {1115, "A system shutdown is in progress."},
      {1116, "Unable to abort the system shutdown because no shutdown was in progress."},
      {1168, "Element not found."},
      {1300, "Not all privileges or groups referenced are assigned to the caller."},
      {1332, "No mapping between account names and security IDs was done."},
      {1337, "The security ID structure is invalid."},
      {1722, "The RPC server is unavailable."},
      {1921, "The name of the file cannot be resolved by the system."},
      {0x80004002u, "No such interface supported"},
      {0x80004005u, "Unspecified error"},
      {0x800401F0u, "CoInitialize has not been called."},
      {0x80010119u, "Security must be initialized before any interfaces are marshalled or "
                    "unmarshalled. It cannot be changed once initialized."},
      {0x80041001u, "The call failed."},
      // Like Wine's table, none for WBEM_E_NOT_FOUND (0x80041002),
      // WBEM_E_ACCESS_DENIED (0x80041003), WBEM_E_INVALID_NAMESPACE
      // (0x8004100E) and WBEM_E_INVALID_CLASS (0x80041010): failures with
      // those codes are shown by their code alone.
  };
  return texts;
}

constexpr uint32_t kFacilityWin32Mask = 0xFFFF0000u;
constexpr uint32_t kFacilityWin32 = 0x80070000u;

// The built-in text of a code, with its trailing line break.
std::optional<std::string> builtin_message(uint32_t code) {
  const auto& texts = table();
  auto it = texts.find(code);
  // An HRESULT made from a Win32 code has that code's text.
  if (it == texts.end() && (code & kFacilityWin32Mask) == kFacilityWin32) {
    it = texts.find(code & 0xFFFFu);
  }
  if (it == texts.end()) return std::nullopt;
  return std::string(it->second) + "\r\n";
}

}  // namespace

void Machine::set_message(uint32_t code, std::string text) {
  auto l = lock(*state_);
  state_->messages[code] = std::move(text);
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

std::optional<Wide> format_system_message(uint32_t code) {
  Installed s("format_system_message");
  if (auto it = s->messages.find(code); it != s->messages.end()) {
    return wide_from_wtf8(it->second);
  }
  if (auto text = sim::builtin_message(code)) return wide_from_wtf8(*text);
  return std::nullopt;
}

std::optional<Wide> take_com_error_description() {
  Installed s("take_com_error_description");
  auto it = s->com_errors.find(std::this_thread::get_id());
  if (it == s->com_errors.end()) return std::nullopt;
  Wide text = wide_from_wtf8(it->second);
  s->com_errors.erase(it);
  return text;
}

}  // namespace zv::sys
