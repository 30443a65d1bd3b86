// The seam's security calls: privileges of the process token, well-known
// SIDs and access lists built from one explicit entry. The token itself is
// opened with sys::open_process_token(sys::get_current_process(), ...)
// (sys_processes.h); a path's owner and access list are set with the calls of
// sys_files.h.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace sec {
// TOKEN_PRIVILEGES attributes.
inline constexpr uint32_t se_privilege_enabled = 0x00000002;
// The privileges the removal enables.
inline constexpr char16_t take_ownership_privilege[] = u"SeTakeOwnershipPrivilege";
inline constexpr char16_t restore_privilege[] = u"SeRestorePrivilege";
// ERROR_NO_SUCH_PRIVILEGE, ERROR_INVALID_SID.
inline constexpr uint32_t err_no_such_privilege = 1313;
inline constexpr uint32_t err_invalid_sid = 1337;
// WELL_KNOWN_SID_TYPE values.
inline constexpr uint32_t win_world_sid = 1;
inline constexpr uint32_t win_local_system_sid = 22;
inline constexpr uint32_t win_builtin_administrators_sid = 26;
inline constexpr uint32_t win_builtin_users_sid = 27;
// The buffer handed to CreateWellKnownSid.
inline constexpr uint32_t well_known_sid_buffer = 72;
// Access masks and ACE inheritance flags.
inline constexpr uint32_t file_all_access = 0x001F01FF;
inline constexpr uint32_t object_inherit_ace = 0x1;
inline constexpr uint32_t container_inherit_ace = 0x2;
// ACCESS_MODE values.
inline constexpr uint32_t grant_access = 1;
inline constexpr uint32_t set_access = 2;
inline constexpr uint32_t deny_access = 3;
// ACE types.
inline constexpr uint8_t access_allowed_ace_type = 0;
inline constexpr uint8_t access_denied_ace_type = 1;
}  // namespace sec

// A locally unique identifier (LUID) of a privilege.
struct PrivilegeId {
  uint32_t low = 0;
  int32_t high = 0;
  bool operator==(const PrivilegeId&) const = default;
};

// LookupPrivilegeValueW(nullptr, name, &luid): the privilege's LUID on the
// local system.
[[nodiscard]] uint32_t lookup_privilege_value(WideView name, PrivilegeId& out);

// AdjustTokenPrivileges(token, FALSE, {1, {luid, attributes}}, 0, nullptr,
// nullptr): no previous state asked for. Returns the call's own result (true
// when it returned TRUE); `last_error` receives GetLastError() right after
// the call, whatever it returned. A successful call that could not assign the
// privilege (the token does not hold it) leaves ERROR_NOT_ALL_ASSIGNED there.
[[nodiscard]] bool adjust_token_privilege(const Handle& token, const PrivilegeId& privilege, uint32_t attributes,
                            uint32_t& last_error);

// CreateWellKnownSid(type, nullptr, buffer of well_known_sid_buffer bytes,
// &size): the SID of that type without a domain.
[[nodiscard]] uint32_t create_well_known_sid(uint32_t type, SecurityId& out);

// One EXPLICIT_ACCESS entry whose trustee is given by SID (TRUSTEE_IS_SID,
// TRUSTEE_IS_UNKNOWN, no multiple trustee).
struct ExplicitAccess {
  uint32_t access_mask = 0;
  uint32_t mode = 0;         // ACCESS_MODE
  uint32_t inheritance = 0;  // ACE flags
  SecurityId trustee;
};

// SetEntriesInAclW(1, &entry, nullptr, &acl): a new access list holding that
// entry alone (no old list merged in), in the system's binary form. The
// system's own list is copied out (AclSize bytes) and freed with LocalFree.
[[nodiscard]] uint32_t set_entries_in_acl(const ExplicitAccess& entry, AccessList& out);

}  // namespace zv::sys
