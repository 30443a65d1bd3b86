// The simulated file-association calls: writing a text value of an opened key
// and the shell's "associations changed" notice, which the machine counts.
#include <cstdio>

#include "os/sim/state.h"
#include "os/sys_assoc.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kErrKeyDeleted = 1018;

struct WriteTarget {
  RegNode* node = nullptr;
  std::string path;
  uint32_t access = 0;
};

// The key behind a handle: a predefined root or an opened key.
uint32_t write_target(Machine::State& s, const sys::RegKey& key, WriteTarget& out) {
  switch (key.value()) {
    case sys::reg::hkey_local_machine: out = {s.hive(Root::LocalMachine).get(), "HKLM", sys::reg::key_all_access}; return 0;
    case sys::reg::hkey_current_user: out = {s.hive(Root::CurrentUser).get(), "HKCU", sys::reg::key_all_access}; return 0;
    case sys::reg::hkey_users: out = {s.hive(Root::Users).get(), "HKU", sys::reg::key_all_access}; return 0;
    case sys::reg::hkey_classes_root: out = {s.hive(Root::ClassesRoot).get(), "HKCR", sys::reg::key_all_access}; return 0;
    default: break;
  }
  const KeyHandle* h = s.handle<KeyHandle>(key.value());
  if (h == nullptr) return sys::err::invalid_handle;
  out = {h->node.get(), h->path, h->access};
  return sys::err::success;
}

std::string hex_event(uint32_t event) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", event);
  return text;
}

}  // namespace

uint32_t Machine::association_notices() const {
  auto l = lock(*state_);
  return state_->association_notices;
}

}  // namespace zv::sim

namespace zv::sys {

uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text) {
  sim::Installed s("reg_set_string_value");
  if (sim::holds_nul(name) || sim::holds_nul(text)) return err::invalid_name;
  sim::WriteTarget t;
  if (uint32_t rc = sim::write_target(*s, key, t)) return rc;
  const std::string subject = t.path + "\\" + wtf8_from_wide(name);
  if (auto code = s->fault(sim::Call::RegSetValue, subject)) return *code;
  if (t.node->deleted) return sim::kErrKeyDeleted;
  if ((t.access & reg::key_set_value) == 0) return err::access_denied;
  std::vector<uint8_t> data;
  for (char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  const Wide folded = sim::fold(name);
  bool replaced = false;
  for (sim::RegValue& v : t.node->values) {
    if (sim::fold(v.name) == folded) {
      v.type = reg::sz;
      v.data = std::move(data);
      replaced = true;
      break;
    }
  }
  if (!replaced) t.node->values.push_back({Wide(name), reg::sz, std::move(data)});
  s->log(sim::Call::RegSetValue, subject);
  return err::success;
}

void shell_change_notify(uint32_t event, uint32_t flags) {
  sim::Installed s("shell_change_notify");
  (void)flags;
  if (event == assoc::shcne_assocchanged) ++s->association_notices;
  s->log(sim::Call::ChangeNotify, sim::hex_event(event));
}

}  // namespace zv::sys
