// The simulated programs that run with their own window (uninstallers): their
// start, the changes they make to the machine while they run, asking whether
// they have ended, and the image path of a process.
#include <algorithm>

#include "os/sim/state.h"
#include "os/sys_child.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint64_t kNsPerMs = 1'000'000;
constexpr uint32_t kQueryInformation = 0x0400;  // implies the limited right
constexpr uint32_t kAllAccess = 0x1FFFFF;

// Whether a started program is still running, and so able to change the
// machine, at the instant `at`.
bool runs_at(Machine::State& s, uint32_t pid, uint64_t at) {
  const Process* p = s.process(pid);
  if (p == nullptr) return false;
  if (p->child && s.children[*p->child].terminated) return false;
  if (p->end_ns) return at <= *p->end_ns;
  return !p->ended;
}

// Makes every scheduled change that is due by now, in time order. A change
// may start programs and so schedule more.
void apply_due_changes(Machine::State& s) {
  while (!s.pending_changes.empty() && s.pending_changes.front().at_ns <= s.now_ns) {
    Machine::State::PendingChange due = std::move(s.pending_changes.front());
    s.pending_changes.erase(s.pending_changes.begin());
    if (runs_at(s, due.pid, due.at_ns) && due.change) due.change();
  }
}

void schedule_changes(Machine::State& s, const Process& child) {
  auto changes = s.program_changes.find(fold(wide_from_wtf8(child.image_path)));
  if (changes == s.program_changes.end()) return;
  for (const auto& c : changes->second) {
    Machine::State::PendingChange pending{child.pid, s.now_ns + c.after_ns, c.change};
    auto at = std::upper_bound(s.pending_changes.begin(), s.pending_changes.end(), pending.at_ns,
                               [](uint64_t t, const Machine::State::PendingChange& p) { return t < p.at_ns; });
    s.pending_changes.insert(at, std::move(pending));
  }
}

}  // namespace

void Machine::add_program_change(std::string_view path, uint64_t after_ms, std::function<void()> change) {
  auto l = lock(*state_);
  const ParsedPath parsed = parse_path_or_die(path);
  state_->program_changes[fold(wide_from_wtf8(parsed.text))].push_back({after_ms * kNsPerMs, std::move(change)});
}

bool Machine::started_with_window(uint32_t pid) const {
  auto l = lock(*state_);
  return state_->windowed_children.count(pid) != 0;
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

uint32_t start_program_with_window(WideView program, WideView command_line, Handle& process) {
  Installed s("start_program_with_window");
  process.reset();
  if (program.empty()) return err::path_not_found;
  ChildSpec child_spec;
  child_spec.program = Wide(program);
  child_spec.command_line = Wide(command_line);
  child_spec.creation_flags = 0;
  child_spec.stdin_null = false;
  child_spec.output_null = false;
  if (uint32_t rc = create_process(child_spec, process); rc != err::success) return rc;
  const sim::ProcessHandle* h = s->handle<sim::ProcessHandle>(process.value());
  if (h == nullptr) sim::fatal("start_program_with_window: the started child has no handle");
  s->windowed_children.insert(h->pid);
  if (const sim::Process* child = s->process(h->pid)) sim::schedule_changes(*s, *child);
  return err::success;
}

uint32_t process_has_ended(const Handle& process, bool& ended) {
  Installed s("process_has_ended");
  sim::apply_due_changes(*s);
  uint32_t result = 0;
  if (uint32_t rc = wait_for_single_object(process, 0, result); rc != err::success) return rc;
  ended = result == proc::wait_object_0;
  return err::success;
}

uint32_t query_full_process_image_name(const Handle& process, Wide& path) {
  Installed s("query_full_process_image_name");
  const sim::Process* p = nullptr;
  uint32_t access = 0;
  if (process.value() == sim::kCurrentProcess) {
    p = &s->self();
    access = sim::kAllAccess;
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

}  // namespace zv::sys
