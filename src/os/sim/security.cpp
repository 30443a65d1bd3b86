// The simulated security calls: the privileges of the program's own token,
// well-known SIDs and access lists, all in the system's binary forms.
#include <algorithm>
#include <array>

#include "os/sim/state.h"
#include "os/sys_security.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

struct KnownPrivilege {
  std::string_view name;
  uint32_t luid;  // the LUID's low part on every Windows system
};

constexpr std::array<KnownPrivilege, 10> kPrivileges = {{
    {"SeSecurityPrivilege", 8},
    {"SeTakeOwnershipPrivilege", 9},
    {"SeLoadDriverPrivilege", 10},
    {"SeBackupPrivilege", 17},
    {"SeRestorePrivilege", 18},
    {"SeShutdownPrivilege", 19},
    {"SeDebugPrivilege", 20},
    {"SeChangeNotifyPrivilege", 23},
    {"SeImpersonatePrivilege", 29},
    {"SeCreateGlobalPrivilege", 30},
}};

const KnownPrivilege* find_privilege(std::string_view name) {
  for (const auto& p : kPrivileges) {
    if (equal_ascii_ci(p.name, name)) return &p;
  }
  return nullptr;
}

const KnownPrivilege* find_privilege(uint32_t luid) {
  for (const auto& p : kPrivileges) {
    if (p.luid == luid) return &p;
  }
  return nullptr;
}

const KnownPrivilege& privilege_or_die(std::string_view name) {
  const KnownPrivilege* p = find_privilege(name);
  if (p == nullptr) fatal("not a privilege name: " + std::string(name));
  return *p;
}

// WELL_KNOWN_SID_TYPE values the simulation knows, as string SIDs.
std::optional<std::string_view> well_known_sid(uint32_t type) {
  switch (type) {
    case sys::sec::win_world_sid: return "S-1-1-0";
    case sys::sec::win_local_system_sid: return "S-1-5-18";
    case sys::sec::win_builtin_administrators_sid: return "S-1-5-32-544";
    case sys::sec::win_builtin_users_sid: return "S-1-5-32-545";
    default: return std::nullopt;
  }
}

void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint8_t kAclRevision = 2;
constexpr size_t kAclHeader = 8;  // ACL
constexpr size_t kAceHeader = 8;  // ACE_HEADER and the access mask
constexpr uint32_t kValidInheritFlags = 0x1F;

// An ACL header (revision 2, size, one entry), then the entry: ACE header
// (type, flags, size), access mask and SID.
std::vector<uint8_t> one_entry_acl(uint8_t ace_type, const sys::ExplicitAccess& entry) {
  const size_t ace_size = kAceHeader + entry.trustee.bytes.size();
  std::vector<uint8_t> bytes(kAclHeader + ace_size, 0);
  bytes[0] = kAclRevision;
  put16(bytes, 2, static_cast<uint16_t>(bytes.size()));
  put16(bytes, 4, 1);
  bytes[kAclHeader] = ace_type;
  bytes[kAclHeader + 1] = static_cast<uint8_t>(entry.inheritance & kValidInheritFlags);
  put16(bytes, kAclHeader + 2, static_cast<uint16_t>(ace_size));
  put32(bytes, kAclHeader + 4, entry.access_mask);
  std::copy(entry.trustee.bytes.begin(), entry.trustee.bytes.end(),
            bytes.begin() + static_cast<ptrdiff_t>(kAclHeader + kAceHeader));
  return bytes;
}

}  // namespace

void Machine::set_privilege_held(std::string_view name, bool held) {
  auto l = lock(*state_);
  const KnownPrivilege& p = privilege_or_die(name);
  if (held) {
    state_->privileges.try_emplace(p.luid, false);
  } else {
    state_->privileges.erase(p.luid);
  }
}

bool Machine::privilege_enabled(std::string_view name) const {
  auto l = lock(*state_);
  const KnownPrivilege& p = privilege_or_die(name);
  auto it = state_->privileges.find(p.luid);
  return it != state_->privileges.end() && it->second;
}

}  // namespace zv::sim

namespace zv::sys {

uint32_t lookup_privilege_value(WideView name, PrivilegeId& out) {
  sim::Installed s("lookup_privilege_value");
  const std::string text = wtf8_from_wide(name);
  if (auto code = s->fault(sim::Call::LookupPrivilege, text)) return *code;
  const sim::KnownPrivilege* p = sim::find_privilege(text);
  if (p == nullptr) return sec::err_no_such_privilege;
  out = PrivilegeId{p->luid, 0};
  return err::success;
}

bool adjust_token_privilege(const Handle& token, const PrivilegeId& privilege, uint32_t attributes,
                            uint32_t& last_error) {
  sim::Installed s("adjust_token_privilege");
  const sim::TokenHandle* t = s->handle<sim::TokenHandle>(token.value());
  if (t == nullptr) {
    last_error = err::invalid_handle;
    return false;
  }
  const sim::KnownPrivilege* known = privilege.high == 0 ? sim::find_privilege(privilege.low) : nullptr;
  const std::string subject = known != nullptr ? std::string(known->name) : sim::decimal(privilege.low);
  if (auto code = s->fault(sim::Call::AdjustPrivilege, subject)) {
    last_error = *code;
    return false;
  }
  if ((t->access & proc::token_adjust_privileges) == 0) {
    last_error = err::access_denied;
    return false;
  }
  // Only the program's own token carries the simulated privileges.
  auto it = t->pid == s->self().pid && known != nullptr ? s->privileges.find(known->luid)
                                                        : s->privileges.end();
  if (it == s->privileges.end()) {
    last_error = err::not_all_assigned;
    return true;
  }
  it->second = (attributes & sec::se_privilege_enabled) != 0;
  s->log(sim::Call::AdjustPrivilege, subject);
  last_error = err::success;
  return true;
}

uint32_t create_well_known_sid(uint32_t type, SecurityId& out) {
  sim::Installed s("create_well_known_sid");
  if (auto code = s->fault(sim::Call::CreateWellKnownSid, sim::decimal(type))) return *code;
  const auto text = sim::well_known_sid(type);
  if (!text) return err::invalid_parameter;
  auto sid = sim::sid_from_string(*text);
  if (!sid || sid->bytes.size() > sec::well_known_sid_buffer) return err::insufficient_buffer;
  out = std::move(*sid);
  return err::success;
}

uint32_t set_entries_in_acl(const ExplicitAccess& entry, AccessList& out) {
  sim::Installed s("set_entries_in_acl");
  const auto trustee = sim::sid_to_string(entry.trustee);
  if (auto code = s->fault(sim::Call::SetEntriesInAcl, trustee.value_or(""))) return *code;
  if (!trustee || entry.trustee.bytes.size() != 8 + 4 * size_t{entry.trustee.bytes[1]}) {
    return sec::err_invalid_sid;
  }
  uint8_t ace_type = 0;
  switch (entry.mode) {
    case sec::grant_access:
    case sec::set_access: ace_type = sec::access_allowed_ace_type; break;
    case sec::deny_access: ace_type = sec::access_denied_ace_type; break;
    default: return err::invalid_parameter;
  }
  out.bytes = sim::one_entry_acl(ace_type, entry);
  return err::success;
}

}  // namespace zv::sys
