// Security primitives: privilege lookup and enabling, well-known SIDs and
// access lists built from one explicit entry.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <aclapi.h>

#include <string>

#include "os/sys_security.h"

namespace zv::sys {

uint32_t lookup_privilege_value(WideView name, PrivilegeId& out) {
  const std::wstring n = win::wstr(name);
  LUID luid{};
  if (!LookupPrivilegeValueW(nullptr, n.c_str(), &luid)) return GetLastError();
  out.low = luid.LowPart;
  out.high = luid.HighPart;
  return err::success;
}

bool adjust_token_privilege(const Handle& token, const PrivilegeId& privilege, uint32_t attributes,
                            uint32_t& last_error) {
  TOKEN_PRIVILEGES tp{};
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Luid.LowPart = privilege.low;
  tp.Privileges[0].Luid.HighPart = privilege.high;
  tp.Privileges[0].Attributes = attributes;
  const BOOL ok = AdjustTokenPrivileges(win::handle(token), FALSE, &tp, 0, nullptr, nullptr);
  // On success the call still sets the last error: ERROR_NOT_ALL_ASSIGNED when
  // the token does not hold the privilege.
  last_error = GetLastError();
  return ok != FALSE;
}

uint32_t create_well_known_sid(uint32_t type, SecurityId& out) {
  BYTE buffer[sec::well_known_sid_buffer] = {};
  DWORD size = sizeof buffer;
  if (!CreateWellKnownSid(static_cast<WELL_KNOWN_SID_TYPE>(type), nullptr, buffer, &size)) {
    return GetLastError();
  }
  out.bytes.assign(buffer, buffer + GetLengthSid(buffer));
  return err::success;
}

uint32_t set_entries_in_acl(const ExplicitAccess& entry, AccessList& out) {
  if (entry.trustee.bytes.empty()) return sec::err_invalid_sid;
  EXPLICIT_ACCESSW ea{};
  ea.grfAccessPermissions = entry.access_mask;
  ea.grfAccessMode = static_cast<ACCESS_MODE>(entry.mode);
  ea.grfInheritance = entry.inheritance;
  ea.Trustee.pMultipleTrustee = nullptr;
  ea.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
  ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  ea.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
  ea.Trustee.ptstrName = reinterpret_cast<LPWSTR>(const_cast<uint8_t*>(entry.trustee.bytes.data()));
  // The list belongs to the system's local heap: its bytes (AclSize of them)
  // are copied out and it is freed again.
  win::LocalMemory<ACL> acl;
  const DWORD rc = SetEntriesInAclW(1, &ea, nullptr, acl.put());
  if (rc != ERROR_SUCCESS) return rc;
  if (acl.get() == nullptr) return err::invalid_parameter;
  const auto* bytes = reinterpret_cast<const uint8_t*>(acl.get());
  out.bytes.assign(bytes, bytes + acl.get()->AclSize);
  return err::success;
}

}  // namespace zv::sys
