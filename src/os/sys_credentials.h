// The seam's credential-store calls: enumerating the credentials of the
// program's own account by a target pattern, and deleting one.
#pragma once

#include <cstdint>
#include <vector>

#include "os/sys.h"

namespace zv::sys {

namespace cred {
// ERROR_NOT_FOUND: no credential matches (CredEnumerateW, CredDeleteW).
inline constexpr uint32_t err_not_found = 1168;
// ERROR_INVALID_FLAGS.
inline constexpr uint32_t err_invalid_flags = 1004;
// CRED_TYPE_GENERIC, CRED_TYPE_DOMAIN_PASSWORD.
inline constexpr uint32_t type_generic = 1;
inline constexpr uint32_t type_domain_password = 2;
}  // namespace cred

// One credential of an enumeration: its target name exactly as stored
// (possibly ill-formed UTF-16) and its type.
struct CredentialEntry {
  Wide target_name;
  uint32_t type = 0;
  bool operator==(const CredentialEntry&) const = default;
};

// CredEnumerateW(filter, flags, &count, &list), the entries copied in the
// order returned and the list freed with CredFree. The last error on failure
// (ERROR_NOT_FOUND when nothing matches).
[[nodiscard]] uint32_t cred_enumerate(WideView filter, uint32_t flags, std::vector<CredentialEntry>& out);

// CredDeleteW(target_name, type, flags); the last error on failure.
[[nodiscard]] uint32_t cred_delete(WideView target_name, uint32_t type, uint32_t flags);

}  // namespace zv::sys
