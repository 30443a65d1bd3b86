// The simulated credential store of the program's own account.
#include "os/sim/state.h"
#include "os/sys_credentials.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

bool filter_matches(WideView filter, WideView target) {
  if (filter.empty()) return true;
  if (filter.back() == u'*') {
    const WideView prefix = filter.substr(0, filter.size() - 1);
    return target.size() >= prefix.size() && fold(target.substr(0, prefix.size())) == fold(prefix);
  }
  return fold(target) == fold(filter);
}

}  // namespace

void Machine::add_credential(std::string_view target_name, uint32_t type) {
  add_credential_wide(wide_from_wtf8(target_name), type);
}

void Machine::add_credential_wide(const sys::Wide& target_name, uint32_t type) {
  auto l = lock(*state_);
  state_->credentials.push_back({target_name, type});
}

std::vector<std::string> Machine::credential_targets() const {
  auto l = lock(*state_);
  std::vector<std::string> out;
  for (const auto& c : state_->credentials) out.push_back(wtf8_from_wide(c.target_name));
  return out;
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

uint32_t cred_enumerate(WideView filter, uint32_t flags, std::vector<CredentialEntry>& out) {
  Installed s("cred_enumerate");
  out.clear();
  if (auto code = s->fault(sim::Call::CredEnumerate, wtf8_from_wide(filter))) return *code;
  if (flags != 0) return cred::err_invalid_flags;
  for (const auto& c : s->credentials) {
    if (sim::filter_matches(filter, c.target_name)) out.push_back({c.target_name, c.type});
  }
  return out.empty() ? cred::err_not_found : err::success;
}

uint32_t cred_delete(WideView target_name, uint32_t type, uint32_t flags) {
  Installed s("cred_delete");
  const std::string subject = wtf8_from_wide(target_name);
  if (auto code = s->fault(sim::Call::CredDelete, subject)) return *code;
  if (flags != 0) return cred::err_invalid_flags;
  auto& store = s->credentials;
  for (auto it = store.begin(); it != store.end(); ++it) {
    if (it->type == type && sim::fold(it->target_name) == sim::fold(target_name)) {
      store.erase(it);
      s->log(sim::Call::CredDelete, subject);
      return err::success;
    }
  }
  return cred::err_not_found;
}

}  // namespace zv::sys
