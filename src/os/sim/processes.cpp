// The simulated process table: processes with sessions, token users and
// image paths, snapshots, process and token handles, SIDs, and waiting for a
// process (which is when a started program's scheduled changes take effect).
#include <algorithm>
#include <charconv>

#include "os/sim/state.h"
#include "os/sys_processes.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kProcessAllAccess = 0x1FFFFF;
constexpr uint32_t kQueryInformation = 0x0400;  // implies the limited right
constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kStillActive = 259;
constexpr uint32_t kErrInvalidSid = 1337;
constexpr uint32_t kTokenUserHeader = 16;  // TOKEN_USER: SID_AND_ATTRIBUTES on 64-bit
constexpr size_t kExeFileUnits = 260;
constexpr uint64_t kNsPerMs = 1'000'000;
constexpr size_t kMaxSubAuthorities = 15;

std::optional<uint64_t> parse_number(std::string_view text, int base = 10) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

Process make_process(uint32_t pid, const ProcessSpec& child_spec) {
  Process p;
  p.pid = pid;
  p.exe_file = child_spec.exe_file_units ? *child_spec.exe_file_units : wide_from_wtf8(child_spec.exe_file);
  p.session = child_spec.session;
  if (!child_spec.user_sid.empty()) {
    auto sid = sid_from_string(child_spec.user_sid);
    if (!sid) fatal("not a SID: " + child_spec.user_sid);
    p.user = *sid;
  }
  p.image_path = child_spec.image_path;
  p.session_readable = child_spec.session_readable;
  return p;
}

bool running(const Process& p) { return !p.ended; }

}  // namespace

std::optional<sys::SecurityId> sid_from_string(std::string_view text) {
  if (text.substr(0, 2) != "S-" && text.substr(0, 2) != "s-") return std::nullopt;
  std::vector<std::string_view> fields;
  size_t start = 2;
  while (true) {
    const size_t end = text.find('-', start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() < 2 || fields.size() - 2 > kMaxSubAuthorities) return std::nullopt;
  auto revision = parse_number(fields[0]);
  std::optional<uint64_t> authority;
  if (fields[1].substr(0, 2) == "0x" || fields[1].substr(0, 2) == "0X") {
    authority = parse_number(fields[1].substr(2), 16);
  } else {
    authority = parse_number(fields[1]);
  }
  if (revision != 1u || !authority || *authority >= (1ull << 48)) return std::nullopt;
  sys::SecurityId sid;
  sid.bytes.push_back(1);
  sid.bytes.push_back(static_cast<uint8_t>(fields.size() - 2));
  for (int shift = 40; shift >= 0; shift -= 8) sid.bytes.push_back(static_cast<uint8_t>(*authority >> shift));
  for (size_t i = 2; i < fields.size(); ++i) {
    auto sub = parse_number(fields[i]);
    if (!sub || *sub > 0xFFFFFFFFu) return std::nullopt;
    for (int shift = 0; shift < 32; shift += 8) sid.bytes.push_back(static_cast<uint8_t>(*sub >> shift));
  }
  return sid;
}

std::optional<std::string> sid_to_string(const sys::SecurityId& sid) {
  const auto& b = sid.bytes;
  if (b.size() < 8 || b[0] != 1 || b[1] > kMaxSubAuthorities || b.size() < 8 + 4 * size_t{b[1]}) {
    return std::nullopt;
  }
  uint64_t authority = 0;
  for (size_t i = 2; i < 8; ++i) authority = (authority << 8) | b[i];
  std::string out = "S-1-";
  if (authority >> 32) {
    char hex[16];
    auto [end, ec] = std::to_chars(hex, hex + sizeof hex, authority, 16);
    std::string digits(hex, end);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c); });
    out += "0x" + std::string(12 - digits.size(), '0') + digits;
  } else {
    out += decimal(authority);
  }
  for (size_t i = 0; i < b[1]; ++i) {
    const size_t at = 8 + 4 * i;
    const uint32_t sub = uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                         uint32_t{b[at + 3]} << 24;
    out += '-' + decimal(sub);
  }
  return out;
}

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  // The program name: up to the closing quote when quoted, else up to white
  // space; no escapes.
  std::string program;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') program += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') program += line[i++];
  }
  args.push_back(std::move(program));
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    int quotes = 0;  // 0 outside quotes, 1 inside
    size_t backslashes = 0;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      if (c != '"') {
        arg.append(backslashes, '\\');
        backslashes = 0;
        if (quotes == 0 && (c == ' ' || c == '\t')) break;
        arg += c;
        continue;
      }
      // 2n backslashes and a quote: n backslashes, the quote opens or closes;
      // 2n+1: n backslashes and a literal quote.
      arg.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        arg += '"';
      } else {
        ++quotes;
      }
      backslashes = 0;
      // In a run of quotes every third one is literal and leaves the quotes.
      while (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
        if (++quotes == 3) {
          arg += '"';
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
    }
    arg.append(backslashes, '\\');
    args.push_back(std::move(arg));
  }
  return args;
}

// ---- Machine API -------------------------------------------------------------

void Machine::set_self(uint32_t pid, uint32_t session, std::string_view user_sid) {
  auto l = lock(*state_);
  Process& own = state_->self();
  if (pid != own.pid && state_->process(pid) != nullptr) fatal("set_self: pid in use: " + decimal(pid));
  ProcessSpec child_spec;
  child_spec.user_sid = std::string(user_sid);
  own.pid = pid;
  own.session = session;
  own.user = make_process(pid, child_spec).user;
}

uint32_t Machine::add_process(const ProcessSpec& child_spec, uint32_t pid) {
  auto l = lock(*state_);
  const uint32_t assigned = state_->assign_pid(pid);
  state_->processes.push_back(make_process(assigned, child_spec));
  return assigned;
}

bool Machine::process_running(uint32_t pid) const {
  auto l = lock(*state_);
  const Process* p = state_->process(pid);
  return p != nullptr && running(*p);
}

void Machine::reuse_pid_after(Call after, uint32_t pid, ProcessSpec successor) {
  auto l = lock(*state_);
  if (after != Call::CreateSnapshot && after != Call::QueryImageName) fatal("reuse_pid_after: not a call on a process");
  const Process* p = state_->process(pid);
  if (p == nullptr || p->ended) fatal("reuse_pid_after: no running process " + decimal(pid));
  state_->pid_reuses[{after, pid}] = std::move(successor);
}

void Machine::State::reuse_pid_if_scripted(Call after, uint32_t pid) {
  auto reuse = pid_reuses.find({after, pid});
  if (reuse == pid_reuses.end()) return;
  Process* listed = process(pid);
  listed->ended = true;
  const auto at = std::find_if(processes.begin(), processes.end(), [&](const Process& p) { return &p == listed; });
  processes.insert(at + 1, make_process(pid, reuse->second));
  pid_reuses.erase(reuse);
}

}  // namespace zv::sim

// ---- Primitives ----------------------------------------------------------------

namespace zv::sys {

using sim::Installed;
using sim::Process;
using sim::ProcessHandle;

namespace {

// The process behind a handle (the pseudo handle is the program's own).
uint32_t process_of(sim::Machine::State& s, const Handle& handle, Process*& p, uint32_t& access) {
  if (handle.value() == sim::kCurrentProcess) {
    p = &s.self();
    access = sim::kProcessAllAccess;
    return err::success;
  }
  const ProcessHandle* h = s.handle<ProcessHandle>(handle.value());
  if (h == nullptr) return err::invalid_handle;
  p = s.process(h->pid);
  access = h->access;
  return err::success;
}

void copy_exe_file(const Wide& name, ProcessEntry32& entry) {
  entry.exe_file.fill(0);
  const size_t n = std::min(name.size(), sim::kExeFileUnits - 1);
  std::copy(name.begin(), name.begin() + static_cast<ptrdiff_t>(n), entry.exe_file.begin());
}

}  // namespace

uint32_t get_current_process_id() {
  Installed s("get_current_process_id");
  return s->self().pid;
}

Handle get_current_process() { return Handle(sim::kCurrentProcess, false); }

void close_handle(uintptr_t handle) {
  if (handle == sim::kCurrentProcess) return;
  Installed s("close_handle");
  auto it = s->handles.find(handle);
  if (it == s->handles.end() || std::holds_alternative<sim::KeyHandle>(it->second) ||
      std::holds_alternative<sim::FindState>(it->second)) {
    sim::fatal("close_handle: not an open process, token, snapshot or file handle");
  }
  if (auto* file = std::get_if<sim::FileHandle>(&it->second); file != nullptr && file->writing != nullptr) {
    --file->writing->open_count;
  }
  s->handles.erase(it);
}

uint32_t process_id_to_session_id(uint32_t pid, uint32_t& session) {
  Installed s("process_id_to_session_id");
  if (auto code = s->fault(sim::Call::ProcessSession, sim::decimal(pid))) return *code;
  const Process* p = s->process(pid);
  if (p == nullptr || p->ended) return err::invalid_parameter;
  if (!p->session_readable) return err::access_denied;
  session = p->session;
  return err::success;
}

uint32_t create_process_snapshot(Handle& out) {
  Installed s("create_process_snapshot");
  out.reset();
  if (auto code = s->fault(sim::Call::CreateSnapshot, "")) return *code;
  sim::SnapshotState snapshot;
  for (const Process& p : s->processes) {
    if (sim::running(p)) snapshot.entries.emplace_back(p.pid, p.exe_file);
  }
  for (const auto& [pid, name] : snapshot.entries) s->reuse_pid_if_scripted(sim::Call::CreateSnapshot, pid);
  out = Handle(s->add_handle(std::move(snapshot)), true);
  return err::success;
}

namespace {

uint32_t snapshot_entry(sim::Machine::State& s, const Handle& snapshot, bool first, ProcessEntry32& entry) {
  sim::SnapshotState* state = s.handle<sim::SnapshotState>(snapshot.value());
  if (state == nullptr) return err::invalid_handle;
  if (first) state->next = 0;
  if (auto code = s.fault(sim::Call::ProcessNext, sim::decimal(state->next))) return *code;
  if (state->next >= state->entries.size()) return err::no_more_files;
  const auto& [pid, name] = state->entries[state->next++];
  entry.pid = pid;
  copy_exe_file(name, entry);
  return err::success;
}

}  // namespace

uint32_t process32_first(const Handle& snapshot, ProcessEntry32& entry) {
  Installed s("process32_first");
  return snapshot_entry(*s, snapshot, true, entry);
}

uint32_t process32_next(const Handle& snapshot, ProcessEntry32& entry) {
  Installed s("process32_next");
  return snapshot_entry(*s, snapshot, false, entry);
}

uint32_t open_process(uint32_t access, uint32_t pid, Handle& out) {
  Installed s("open_process");
  out.reset();
  if (auto code = s->fault(sim::Call::OpenProcess, sim::decimal(pid))) return *code;
  const Process* p = s->process(pid);
  if (p == nullptr || p->ended) return err::invalid_parameter;
  out = Handle(s->add_handle(ProcessHandle{pid, access}), true);
  return err::success;
}

uint32_t terminate_process(const Handle& process, uint32_t exit_code) {
  Installed s("terminate_process");
  Process* p = nullptr;
  uint32_t access = 0;
  if (uint32_t rc = process_of(*s, process, p, access)) return rc;
  if (auto code = s->fault(sim::Call::TerminateProcess, sim::decimal(p->pid))) return *code;
  if ((access & proc::process_terminate) == 0) return err::access_denied;
  if (p->ended) return err::access_denied;
  if (p == &s->self()) sim::fatal("terminate_process: the program would terminate itself");
  p->ended = true;
  p->exit_code = exit_code;
  if (p->child) s->children[*p->child].terminated = true;
  s->log(sim::Call::TerminateProcess, sim::decimal(p->pid));
  return err::success;
}

uint32_t wait_for_single_object(const Handle& process, uint32_t ms, uint32_t& result) {
  Installed s("wait_for_single_object");
  // What the started programs have done by now happens before the answer.
  sim::apply_due_changes(*s);
  Process* p = nullptr;
  uint32_t access = 0;
  if (uint32_t rc = process_of(*s, process, p, access)) return rc;
  if (auto code = s->fault(sim::Call::WaitProcess, sim::decimal(p->pid))) return *code;
  if ((access & proc::synchronize) == 0) return err::access_denied;
  if (p->ended) {
    result = proc::wait_object_0;
    return err::success;
  }
  // The virtual clock runs on to the end of the wait or of the program.
  const uint64_t limit = ms == sim::kInfinite ? UINT64_MAX : s->now_ns + uint64_t{ms} * sim::kNsPerMs;
  if (p->end_ns && *p->end_ns <= limit) {
    s->advance_ns(*p->end_ns - s->now_ns);
    result = proc::wait_object_0;
    return err::success;
  }
  if (ms == sim::kInfinite) sim::fatal("wait_for_single_object: an endless wait for a process that never ends");
  s->advance_ns(uint64_t{ms} * sim::kNsPerMs);
  result = proc::wait_timeout;
  return err::success;
}

uint32_t get_exit_code_process(const Handle& process, uint32_t& code) {
  Installed s("get_exit_code_process");
  Process* p = nullptr;
  uint32_t access = 0;
  if (uint32_t rc = process_of(*s, process, p, access)) return rc;
  if ((access & (proc::process_query_limited_information | sim::kQueryInformation)) == 0) return err::access_denied;
  code = p->ended ? p->exit_code : sim::kStillActive;
  return err::success;
}

uint32_t query_full_process_image_name(const Handle& process, Wide& path) {
  Installed s("query_full_process_image_name");
  const sim::Process* p = nullptr;
  uint32_t access = 0;
  if (process.value() == sim::kCurrentProcess) {
    p = &s->self();
    access = sim::kProcessAllAccess;
  } else {
    const sim::ProcessHandle* h = s->handle<sim::ProcessHandle>(process.value());
    if (h == nullptr) return err::invalid_handle;
    p = s->process(h->pid);
    access = h->access;
  }
  if (p == nullptr) return err::invalid_handle;
  if (auto code = s->fault(sim::Call::QueryImageName, sim::decimal(p->pid))) return *code;
  if ((access & (proc::process_query_limited_information | sim::kQueryInformation)) == 0) {
    return err::access_denied;
  }
  // A process without a known image (the system's own) cannot be read.
  if (p->image_path.empty()) return err::access_denied;
  Wide image = wide_from_wtf8(p->image_path);
  if (image.size() >= image_name_units) return err::insufficient_buffer;
  path = std::move(image);
  s->reuse_pid_if_scripted(sim::Call::QueryImageName, p->pid);
  return err::success;
}

uint32_t open_process_token(const Handle& process, uint32_t access, Handle& out) {
  Installed s("open_process_token");
  out.reset();
  Process* p = nullptr;
  uint32_t process_access = 0;
  if (uint32_t rc = process_of(*s, process, p, process_access)) return rc;
  if (auto code = s->fault(sim::Call::OpenProcessToken, sim::decimal(p->pid))) return *code;
  if ((process_access & (proc::process_query_limited_information | sim::kQueryInformation)) == 0) return err::access_denied;
  if (p->user.bytes.empty()) return err::access_denied;
  out = Handle(s->add_handle(sim::TokenHandle{p->pid, p->user, access}), true);
  return err::success;
}

uint32_t get_token_user(const Handle& token, uint32_t buffer_size, SecurityId& sid) {
  Installed s("get_token_user");
  const sim::TokenHandle* t = s->handle<sim::TokenHandle>(token.value());
  if (t == nullptr) return err::invalid_handle;
  if (auto code = s->fault(sim::Call::GetTokenUser, sim::decimal(t->pid))) return *code;
  if ((t->access & proc::token_query) == 0) return err::access_denied;
  if (buffer_size < sim::kTokenUserHeader + t->user.bytes.size()) return err::insufficient_buffer;
  sid = t->user;
  return err::success;
}

uint32_t convert_sid_to_string_sid(const SecurityId& sid, Wide& out) {
  Installed s("convert_sid_to_string_sid");
  const auto text = sim::sid_to_string(sid);
  if (auto code = s->fault(sim::Call::ConvertSid, text.value_or(""))) return *code;
  if (!text) return sim::kErrInvalidSid;
  out = wide_from_wtf8(*text);
  return err::success;
}

}  // namespace zv::sys
