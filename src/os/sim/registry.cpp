// The simulated registry: four hives of keys with typed values, opened keys
// as handles, and the primitives that read, list, delete and write.
#include <algorithm>
#include <cstring>

#include "os/sim/state.h"
#include "os/sys_registry.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kQueryValue = 0x0001;
constexpr uint32_t kSetValue = 0x0002;
constexpr uint32_t kEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyWrite = 0x20006;
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kGenericAll = 0x10000000u;
constexpr uint32_t kMaximumAllowed = 0x02000000u;
constexpr uint32_t kWow64Views = 0x0300;

constexpr uint32_t kErrBadPathname = 161;
constexpr uint32_t kErrKeyDeleted = 1018;

const char* root_prefix(Root root) {
  switch (root) {
    case Root::LocalMachine: return "HKLM";
    case Root::CurrentUser: return "HKCU";
    case Root::Users: return "HKU";
    case Root::ClassesRoot: return "HKCR";
  }
  return "?";
}

std::optional<Root> predefined_root(uintptr_t value) {
  switch (value) {
    case sys::reg::hkey_classes_root: return Root::ClassesRoot;
    case sys::reg::hkey_current_user: return Root::CurrentUser;
    case sys::reg::hkey_local_machine: return Root::LocalMachine;
    case sys::reg::hkey_users: return Root::Users;
    default: return std::nullopt;
  }
}

bool is_predefined_value(uintptr_t value) { return value >= 0x80000000u && value <= 0x80000060u; }

uint32_t effective_access(uint32_t access) {
  if (access & (kGenericAll | kMaximumAllowed)) return sys::reg::key_all_access;
  uint32_t out = access & sys::reg::key_all_access;
  if (access & kGenericRead) out |= sys::reg::key_read;
  if (access & kGenericWrite) out |= kKeyWrite;
  return out;
}

// A key as a primitive sees it: a hive or an opened key.
struct KeyRef {
  std::shared_ptr<RegNode> node;
  std::string path;
  uint32_t access = 0;
  bool hive = false;
  bool classes_root = false;
};

uint32_t key_ref(Machine::State& s, const sys::RegKey& key, KeyRef& out) {
  if (auto root = predefined_root(key.value())) {
    out = {s.hive(*root), root_prefix(*root), sys::reg::key_all_access, true,
           *root == Root::ClassesRoot};
    return sys::err::success;
  }
  const KeyHandle* h = s.handle<KeyHandle>(key.value());
  if (h == nullptr) return sys::err::invalid_handle;
  out = {h->node, h->path, h->access, false, false};
  return sys::err::success;
}

// The components of a path below a key. Like the system, a leading backslash
// is refused (below HKEY_CLASSES_ROOT one is tolerated); a trailing one and
// repeated ones are accepted.
uint32_t split_path(WideView path, bool classes_root, std::vector<Wide>& parts) {
  if (!path.empty() && path.front() == u'\\') {
    if (!classes_root) return kErrBadPathname;
    path.remove_prefix(1);
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == WideView::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return sys::err::success;
}

std::vector<Wide> helper_parts(WideView path) {
  std::vector<Wide> parts;
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  split_path(path, false, parts);
  return parts;
}

std::string subject(std::string base, const std::vector<Wide>& parts) {
  for (const Wide& part : parts) {
    base += '\\';
    base += wtf8_from_wide(part);
  }
  return base;
}

std::string value_subject(const std::string& key_path, WideView name) {
  return key_path + "\\" + wtf8_from_wide(name);
}

std::shared_ptr<RegNode> find_key(const std::shared_ptr<RegNode>& from, const std::vector<Wide>& parts) {
  std::shared_ptr<RegNode> node = from;
  for (const Wide& part : parts) {
    auto it = node->subkeys.find(fold(part));
    if (it == node->subkeys.end()) return nullptr;
    node = it->second;
  }
  return node;
}

RegNode& ensure_key(Machine::State& s, Root root, const std::vector<Wide>& parts) {
  RegNode* node = s.hive(root).get();
  for (const Wide& part : parts) {
    auto& slot = node->subkeys[fold(part)];
    if (!slot) {
      slot = std::make_shared<RegNode>();
      slot->name = part;
      slot->parent = node;
      ++node->version;
    }
    node = slot.get();
  }
  return *node;
}

void mark_deleted(RegNode& node) {
  node.deleted = true;
  for (auto& [name, child] : node.subkeys) mark_deleted(*child);
}

// Removes a key (and everything below it) from its parent.
void detach(const std::shared_ptr<RegNode>& node) {
  mark_deleted(*node);
  node->parent->subkeys.erase(fold(node->name));
  ++node->parent->version;
  node->parent = nullptr;
}

// The value of that name in a key (const or not).
template <class Node>
auto find_value(Node& node, WideView name) -> decltype(&node.values.front()) {
  const Wide folded = fold(name);
  for (auto& v : node.values) {
    if (fold(v.name) == folded) return &v;
  }
  return nullptr;
}

void put_value(RegNode& node, const Wide& name, uint32_t type, std::vector<uint8_t> data) {
  if (RegValue* v = find_value(node, name)) {
    v->type = type;
    v->data = std::move(data);
  } else {
    node.values.push_back({name, type, std::move(data)});
  }
}

void append_units(std::vector<uint8_t>& out, WideView text) {
  for (char16_t unit : text) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  out.push_back(0);
  out.push_back(0);
}

const RegNode* existing_key(Machine::State& s, Root root, std::string_view path) {
  return find_key(s.hive(root), helper_parts(wide_from_wtf8(path))).get();
}

}  // namespace

// ---- Machine API -------------------------------------------------------------

void Machine::create_key(Root root, std::string_view path) { create_key_wide(root, wide_from_wtf8(path)); }

void Machine::create_key_wide(Root root, const sys::Wide& path) {
  auto l = lock(*state_);
  ensure_key(*state_, root, helper_parts(path));
}

void Machine::set_value_wide(Root root, const sys::Wide& path, const sys::Wide& name, uint32_t type,
                             std::vector<uint8_t> data) {
  auto l = lock(*state_);
  put_value(ensure_key(*state_, root, helper_parts(path)), name, type, std::move(data));
}

void Machine::set_value(Root root, std::string_view path, std::string_view name, uint32_t type,
                        std::vector<uint8_t> data) {
  set_value_wide(root, wide_from_wtf8(path), wide_from_wtf8(name), type, std::move(data));
}

void Machine::set_string(Root root, std::string_view path, std::string_view name, std::string_view text,
                         uint32_t type) {
  std::vector<uint8_t> data;
  append_units(data, wide_from_wtf8(text));
  set_value(root, path, name, type, std::move(data));
}

void Machine::set_dword(Root root, std::string_view path, std::string_view name, uint32_t value) {
  std::vector<uint8_t> data(4);
  for (size_t i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
  set_value(root, path, name, sys::reg::dword, std::move(data));
}

bool Machine::key_exists(Root root, std::string_view path) const {
  auto l = lock(*state_);
  return existing_key(*state_, root, path) != nullptr;
}

bool Machine::value_exists(Root root, std::string_view path, std::string_view name) const {
  return value_data(root, path, name).has_value();
}

std::optional<std::vector<uint8_t>> Machine::value_data(Root root, std::string_view path,
                                                        std::string_view name) const {
  auto l = lock(*state_);
  const RegNode* key = existing_key(*state_, root, path);
  if (key == nullptr) return std::nullopt;
  const RegValue* v = find_value(*key, wide_from_wtf8(name));
  if (v == nullptr) return std::nullopt;
  return v->data;
}

void Machine::remove_key(Root root, std::string_view path) {
  auto l = lock(*state_);
  const std::vector<Wide> parts = helper_parts(wide_from_wtf8(path));
  if (parts.empty()) return;
  if (std::shared_ptr<RegNode> node = find_key(state_->hive(root), parts)) detach(node);
}

std::vector<std::string> Machine::subkey_names(Root root, std::string_view path) const {
  auto l = lock(*state_);
  std::vector<std::string> names;
  if (const RegNode* key = existing_key(*state_, root, path)) {
    for (const auto& [folded, child] : key->subkeys) names.push_back(wtf8_from_wide(child->name));
  }
  return names;
}

}  // namespace zv::sim

// ---- Primitives ----------------------------------------------------------------

namespace zv::sys {

using sim::Installed;
using sim::KeyHandle;
using sim::KeyRef;

uint32_t reg_open_key_ex(const RegKey& root, WideView path, uint32_t access, RegKey& out) {
  Installed s("reg_open_key_ex");
  KeyRef k;
  std::vector<Wide> parts;
  uint32_t rc = sim::key_ref(*s, root, k);
  if (rc == err::success && sim::holds_nul(path)) rc = err::invalid_name;
  if (rc == err::success) rc = sim::split_path(path, k.classes_root, parts);
  if (rc == err::success) {
    if (auto code = s->fault(sim::Call::RegOpenKey, sim::subject(k.path, parts))) rc = *code;
  }
  std::shared_ptr<sim::RegNode> node;
  if (rc == err::success && k.node->deleted) rc = sim::kErrKeyDeleted;
  if (rc == err::success) {
    node = sim::find_key(k.node, parts);
    if (!node) rc = err::file_not_found;
  }
  if (rc != err::success) {
    out.reset();
    return rc;
  }
  const uintptr_t value =
      s->add_handle(KeyHandle{node, sim::subject(k.path, parts), sim::effective_access(access)});
  out = RegKey(value, true);
  return err::success;
}

void reg_close_key(uintptr_t key) {
  if (sim::is_predefined_value(key)) return;
  Installed s("reg_close_key");
  s->close<KeyHandle>(key, "reg_close_key");
}

namespace {

// The opened key behind a handle for a read or change needing `access`.
uint32_t usable_key(sim::Machine::State& s, const RegKey& key, sim::Call call, WideView name,
                    bool with_name, uint32_t access, KeyRef& k) {
  if (uint32_t rc = sim::key_ref(s, key, k); rc != err::success) return rc;
  if (sim::holds_nul(name)) return err::invalid_name;
  const std::string subject = with_name ? sim::value_subject(k.path, name) : k.path;
  if (auto code = s.fault(call, subject)) return *code;
  if (k.node->deleted) return sim::kErrKeyDeleted;
  if ((k.access & access) != access) return err::access_denied;
  return err::success;
}

}  // namespace

uint32_t reg_query_value_ex(const RegKey& key, WideView name, uint32_t& type, uint8_t* data,
                            uint32_t& size) {
  Installed s("reg_query_value_ex");
  KeyRef k;
  if (uint32_t rc = usable_key(*s, key, sim::Call::RegQueryValue, name, true, sim::kQueryValue, k)) {
    return rc;
  }
  const sim::RegValue* v = sim::find_value(*k.node, name);
  if (v == nullptr) return err::file_not_found;
  const auto needed = static_cast<uint32_t>(v->data.size());
  type = v->type;
  if (data != nullptr) {
    if (size < needed) {
      size = needed;
      return err::more_data;
    }
    std::copy(v->data.begin(), v->data.end(), data);
  }
  size = needed;
  return err::success;
}

uint32_t reg_enum_key_ex(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len) {
  Installed s("reg_enum_key_ex");
  KeyRef k;
  if (uint32_t rc = usable_key(*s, key, sim::Call::RegEnumKey, u"", false, sim::kEnumerateSubKeys, k)) {
    return rc;
  }
  if (name == nullptr) return err::invalid_parameter;
  if (index >= k.node->subkeys.size()) return err::no_more_items;
  auto it = k.node->subkeys.cbegin();
  KeyHandle* h = s->handle<KeyHandle>(key.value());
  if (h != nullptr && h->cursor_version == k.node->version && h->cursor_index <= index) {
    it = h->cursor;
    std::advance(it, index - h->cursor_index);
  } else {
    std::advance(it, index);
  }
  if (h != nullptr) {
    h->cursor = it;
    h->cursor_index = index;
    h->cursor_version = k.node->version;
  }
  const Wide& found = it->second->name;
  if (found.size() + 1 > name_len) return err::more_data;
  std::copy(found.begin(), found.end(), name);
  name[found.size()] = 0;
  name_len = static_cast<uint32_t>(found.size());
  return err::success;
}

uint32_t reg_enum_value(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len,
                        uint32_t& type, uint8_t* data, uint32_t& data_size) {
  Installed s("reg_enum_value");
  KeyRef k;
  if (uint32_t rc = usable_key(*s, key, sim::Call::RegEnumValue, u"", false, sim::kQueryValue, k)) {
    return rc;
  }
  if (name == nullptr) return err::invalid_parameter;
  if (index >= k.node->values.size()) return err::no_more_items;
  const sim::RegValue& v = k.node->values[index];
  if (v.name.size() + 1 > name_len) return err::more_data;
  std::copy(v.name.begin(), v.name.end(), name);
  name[v.name.size()] = 0;
  name_len = static_cast<uint32_t>(v.name.size());
  type = v.type;
  const auto needed = static_cast<uint32_t>(v.data.size());
  if (data != nullptr) {
    if (data_size < needed) {
      data_size = needed;
      return err::more_data;
    }
    std::copy(v.data.begin(), v.data.end(), data);
  }
  data_size = needed;
  return err::success;
}

uint32_t reg_delete_value(const RegKey& key, WideView name) {
  Installed s("reg_delete_value");
  KeyRef k;
  if (uint32_t rc = usable_key(*s, key, sim::Call::RegDeleteValue, name, true, sim::kSetValue, k)) {
    return rc;
  }
  auto& values = k.node->values;
  const Wide folded = sim::fold(name);
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const sim::RegValue& v) { return sim::fold(v.name) == folded; });
  if (it == values.end()) return err::file_not_found;
  values.erase(it);
  s->log(sim::Call::RegDeleteValue, sim::value_subject(k.path, name));
  return err::success;
}

namespace {

// The key and path a deletion works on, the fault checked.
uint32_t deletion_target(sim::Machine::State& s, const RegKey& root, WideView path, sim::Call call,
                         KeyRef& k, std::vector<Wide>& parts, std::string& subject) {
  if (uint32_t rc = sim::key_ref(s, root, k); rc != err::success) return rc;
  if (sim::holds_nul(path)) return err::invalid_name;
  if (uint32_t rc = sim::split_path(path, k.classes_root, parts); rc != err::success) return rc;
  subject = sim::subject(k.path, parts);
  if (auto code = s.fault(call, subject)) return *code;
  if (k.node->deleted) return sim::kErrKeyDeleted;
  return err::success;
}

}  // namespace

uint32_t reg_delete_key_ex(const RegKey& root, WideView path, uint32_t view, uint32_t reserved) {
  Installed s("reg_delete_key_ex");
  KeyRef k;
  std::vector<Wide> parts;
  std::string subject;
  if (uint32_t rc = deletion_target(*s, root, path, sim::Call::RegDeleteKey, k, parts, subject)) {
    return rc;
  }
  if (reserved != 0 || (view & ~sim::kWow64Views) != 0) return err::invalid_parameter;
  if (parts.empty() && k.hive) return err::access_denied;
  std::shared_ptr<sim::RegNode> target = sim::find_key(k.node, parts);
  if (!target) return err::file_not_found;
  // The system deletes only a key without subkeys.
  if (!target->subkeys.empty()) return err::access_denied;
  sim::detach(target);
  s->log(sim::Call::RegDeleteKey, subject);
  return err::success;
}

uint32_t reg_delete_tree(const RegKey& root, WideView path) {
  Installed s("reg_delete_tree");
  KeyRef k;
  std::vector<Wide> parts;
  std::string subject;
  if (uint32_t rc = deletion_target(*s, root, path, sim::Call::RegDeleteTree, k, parts, subject)) {
    return rc;
  }
  if (parts.empty()) {
    // Everything below the key goes, the key itself stays.
    if ((k.access & sim::kSetValue) == 0) return err::access_denied;
    for (auto& [folded, child] : k.node->subkeys) sim::mark_deleted(*child);
    k.node->subkeys.clear();
    ++k.node->version;
    k.node->values.clear();
  } else {
    std::shared_ptr<sim::RegNode> target = sim::find_key(k.node, parts);
    if (!target) return err::file_not_found;
    sim::detach(target);
  }
  s->log(sim::Call::RegDeleteTree, subject);
  return err::success;
}

uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text) {
  Installed s("reg_set_string_value");
  if (sim::holds_nul(name) || sim::holds_nul(text)) return err::invalid_name;
  KeyRef k;
  if (uint32_t rc = usable_key(*s, key, sim::Call::RegSetValue, name, true, sim::kSetValue, k)) return rc;
  std::vector<uint8_t> data;
  sim::append_units(data, text);
  sim::put_value(*k.node, Wide(name), reg::sz, std::move(data));
  s->log(sim::Call::RegSetValue, sim::value_subject(k.path, name));
  return err::success;
}

}  // namespace zv::sys
