// The simulated Windows shell: .lnk files in the simulation's own link form
// and the shell's link object that loads them and gives their target path;
// the notice that file associations changed, which the machine counts; and
// Explorer coming back by itself after it ended.
#include <algorithm>
#include <cstdio>

#include "os/sim/state.h"
#include "os/sys_shell.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kEAccessDenied = 0x80070005u;

// The start of every link file: HeaderSize 0x4C and the link class id
// {00021401-0000-0000-C000-000000000046}, as the shell writes them, and at
// 0x14 the link flags, whose bit 0 (HasLinkTargetIDList) tells whether the
// link holds a path. What follows the header is this simulation's own: a
// 32-bit little-endian count of UTF-16 units and the units, little-endian.
constexpr uint8_t kHeader[20] = {0x4C, 0x00, 0x00, 0x00, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr size_t kFlagsOffset = 0x14;
constexpr uint8_t kHasPath = 0x01;
constexpr size_t kBodyOffset = 0x4C;

std::vector<uint8_t> encode_link(const std::optional<std::string>& target) {
  std::vector<uint8_t> bytes(kBodyOffset, 0);
  std::copy(std::begin(kHeader), std::end(kHeader), bytes.begin());
  if (!target) return bytes;
  bytes[kFlagsOffset] = kHasPath;
  const Wide units = wide_from_wtf8(*target);
  const uint32_t count = static_cast<uint32_t>(units.size());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The size of the link file that the shell saves for a target set with
// IShellLinkW::SetPath (measured on the links Wine writes, which match the
// layout Windows writes): the 76-byte header; the item list with the
// computer's and the drive's items and one item per component of the path
// (its name as ANSI and as UTF-16 with a fixed overhead); the link
// information with the path as ANSI; the final 4 bytes. A link without a path
// is the header and the final 4 bytes. ANSI names are taken as one byte per
// UTF-16 unit (a single-byte code page).
uint64_t saved_link_size(const std::optional<std::string>& target) {
  constexpr uint64_t kHeaderSize = 76, kEnd = 4;
  if (!target) return kHeaderSize + kEnd;
  const Wide path = wide_from_wtf8(*target);
  if (path.size() < 3 || path[1] != u':' || (path[2] != u'\\' && path[2] != u'/')) {
    return kHeaderSize + 47 + path.size() + kEnd;  // no item list; not made by the scenarios
  }
  constexpr uint64_t kComputerItem = 20, kDriveItem = 25, kListSizeAndEnd = 4;
  uint64_t items = kListSizeAndEnd + kComputerItem + kDriveItem;
  size_t start = 3;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && path[end] != u'\\' && path[end] != u'/') ++end;
    const uint64_t units = end - start;
    if (units > 0) items += 14 + ((units + 2) & ~uint64_t{1}) + 22 + 2 * (units + 1);
    start = end + 1;
  }
  constexpr uint64_t kLinkInfo = 47;  // its header, the volume, the two NULs
  return kHeaderSize + items + kLinkInfo + path.size() + kEnd;
}

// The target a link file holds: absent when the bytes are no link (the
// outer optional), or when the link holds no path (the inner one).
std::optional<std::optional<Wide>> decode_link(const FileNode& file) {
  const std::vector<uint8_t>& b = file.contents;
  if (b.size() < kBodyOffset || file.size != b.size()) return std::nullopt;
  if (!std::equal(std::begin(kHeader), std::end(kHeader), b.begin())) return std::nullopt;
  if ((b[kFlagsOffset] & kHasPath) == 0) return std::optional<Wide>();
  if (b.size() < kBodyOffset + 4) return std::nullopt;
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(b[kBodyOffset + i]) << (8 * i);
  const size_t start = kBodyOffset + 4;
  if ((b.size() - start) / 2 < count) return std::nullopt;
  Wide units;
  for (uint32_t i = 0; i < count; ++i) {
    units.push_back(static_cast<char16_t>(b[start + 2 * i] | (b[start + 2 * i + 1] << 8)));
  }
  return std::optional<Wide>(std::move(units));
}

std::string hex_event(uint32_t event) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", event);
  return text;
}

bool is_shell(const Process& p) { return fold(p.exe_file) == fold(u"explorer.exe"); }

}  // namespace

// Windows's own restart of its shell, due at this sleep or not.
void restart_shell_if_due(Machine::State& s) {
  if (!s.shell_restart_pauses) return;
  if (std::any_of(s.processes.begin(), s.processes.end(), [](const Process& p) { return !p.ended && is_shell(p); })) {
    s.pauses_without_shell = 0;
    return;
  }
  auto last = std::find_if(s.processes.rbegin(), s.processes.rend(), [](const Process& p) { return p.ended && is_shell(p); });
  if (last == s.processes.rend()) return;  // no shell ever ran: nothing to restart
  if (++s.pauses_without_shell < std::max<uint32_t>(*s.shell_restart_pauses, 1)) return;
  Process shell;
  shell.exe_file = last->exe_file;
  shell.session = last->session;
  shell.user = last->user;
  shell.image_path = last->image_path;
  shell.pid = s.assign_pid(0);
  s.processes.push_back(std::move(shell));
  s.pauses_without_shell = 0;
  ++s.shell_restarts;
}


void Machine::add_shell_link(std::string_view path, std::optional<std::string> target, uint32_t attributes) {
  auto l = lock(*state_);
  std::vector<uint8_t> bytes = encode_link(target);
  // The simulation's own form is shorter than what the shell saves; zeros
  // make up the difference, so that folders holding links have real sizes.
  bytes.resize(std::max<uint64_t>(bytes.size(), saved_link_size(target)), 0);
  const uint64_t size = bytes.size();
  set_file_contents(path, std::move(bytes));
  add_file(path, size, attributes);
}

void Machine::set_shell_restart(std::optional<uint32_t> pauses) {
  auto l = lock(*state_);
  state_->shell_restart_pauses = pauses;
  state_->pauses_without_shell = 0;
}

uint32_t Machine::shell_restarts() const {
  auto l = lock(*state_);
  return state_->shell_restarts;
}

uint32_t Machine::association_notices() const {
  auto l = lock(*state_);
  return state_->association_notices;
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

uint32_t create_shell_link(ComObject& link) {
  Installed s("create_shell_link");
  link.reset();
  if (auto code = s->fault(sim::Call::CreateShellLink, "")) return *code;
  if (s->com_threads.count(std::this_thread::get_id()) == 0) return shell::co_e_notinitialized;
  for (auto it = s->shell_links.begin(); it != s->shell_links.end();) {
    it = s->handles.count(it->first) == 0 ? s->shell_links.erase(it) : std::next(it);
  }
  const uintptr_t value = s->add_handle(sim::ComServices{});
  s->shell_links.emplace(value, sim::Machine::State::ShellLinkObject{});
  link = ComObject(value, true);
  return err::success;
}

namespace {

sim::Machine::State::ShellLinkObject* link_object(sim::Machine::State& s, const ComObject& link) {
  if (s.handle<sim::ComServices>(link.value()) == nullptr) return nullptr;
  auto it = s.shell_links.find(link.value());
  return it == s.shell_links.end() ? nullptr : &it->second;
}

uint32_t hresult_of(uint32_t win32) { return 0x80070000u | (win32 & 0xFFFFu); }

}  // namespace

uint32_t shell_link_load(const ComObject& link, WideView path) {
  Installed s("shell_link_load");
  auto* object = link_object(*s, link);
  if (object == nullptr) return shell::e_invalidarg;
  if (sim::holds_nul(path)) return hresult_of(err::invalid_name);
  uint32_t error = 0;
  auto parsed = sim::parse_path(path, error);
  const std::string subject = parsed ? parsed->text : wtf8_from_wide(path);
  if (auto code = s->fault(sim::Call::LoadShellLink, subject)) return *code;
  if (!parsed) return hresult_of(error);
  const sim::Resolved r = sim::resolve(*s, *parsed, true);
  if (r.error != 0) return hresult_of(r.error);
  if (r.node->is_directory()) return sim::kEAccessDenied;
  auto target = sim::decode_link(*r.node);
  if (!target) return shell::e_fail;
  object->loaded = true;
  object->target = std::move(*target);
  object->path = subject;
  return err::success;
}

uint32_t shell_link_get_path(const ComObject& link, uint32_t capacity, uint32_t flags, Wide& out) {
  (void)flags;  // the simulation stores the path as given: raw and expanded alike
  Installed s("shell_link_get_path");
  out.clear();
  auto* object = link_object(*s, link);
  if (object == nullptr || capacity == 0) return shell::e_invalidarg;
  if (auto code = s->fault(sim::Call::GetLinkPath, object->path)) return *code;
  if (!object->loaded || !object->target) return shell::s_false;
  // The buffer holds capacity - 1 units and the NUL; the text ends at its
  // first NUL.
  Wide text = object->target->substr(0, capacity - 1);
  const size_t nul = text.find(u'\0');
  if (nul != Wide::npos) text.resize(nul);
  out = std::move(text);
  return err::success;
}

void shell_change_notify(uint32_t event, uint32_t flags) {
  sim::Installed s("shell_change_notify");
  (void)flags;
  if (event == shell::shcne_assocchanged) ++s->association_notices;
  s->log(sim::Call::ChangeNotify, sim::hex_event(event));
}

}  // namespace zv::sys
