// The simulated child processes: the programs the machine can start, their
// start (hidden or with their own window), and the changes they make to the
// machine while they run.
#include <algorithm>

#include "os/sim/state.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint64_t kNsPerMs = 1'000'000;
constexpr uint32_t kProcessAllAccess = 0x1FFFFF;

// Whether a started program is still running, and so able to change the
// machine, at the instant `at`.
bool runs_at(Machine::State& s, uint32_t pid, uint64_t at) {
  const Process* p = s.process(pid);
  if (p == nullptr) return false;
  if (p->child && s.children[*p->child].terminated) return false;
  if (p->end_ns) return at <= *p->end_ns;
  return !p->ended;
}

}  // namespace

void apply_due_changes(Machine::State& s) {
  while (!s.pending_changes.empty() && s.pending_changes.front().at_ns <= s.now_ns) {
    Machine::State::PendingChange due = std::move(s.pending_changes.front());
    s.pending_changes.erase(s.pending_changes.begin());
    if (runs_at(s, due.pid, due.at_ns) && due.change) due.change();
  }
}

namespace {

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

void Machine::add_program(std::string_view path, ToolScript script) {
  auto l = lock(*state_);
  const ParsedPath parsed = parse_path_or_die(path);
  state_->programs[fold(wide_from_wtf8(parsed.text))] = std::move(script);
  if (!exists(parsed.text)) add_file(parsed.text, 0);
}

const std::vector<ChildRecord>& Machine::children() const { return state_->children; }

uint32_t launch_child(Machine::State& s, const sys::ChildSpec& child_spec, bool output_null,
                      const std::function<void(Process&)>& prepare, LaunchedChild& out) {
  if (holds_nul(child_spec.program) || holds_nul(child_spec.command_line)) return sys::err::invalid_name;
  Wide program = child_spec.program;
  if (program.empty()) {
    const auto args = split_command_line(wtf8_from_wide(child_spec.command_line));
    program = wide_from_wtf8(args.front());
  }
  uint32_t error = 0;
  auto parsed = parse_path(program, error);
  const std::string subject = parsed ? parsed->text : wtf8_from_wide(program);
  if (auto code = s.fault(Call::CreateProcess, subject)) return *code;
  if (!parsed) return error;
  auto script = s.programs.find(fold(wide_from_wtf8(parsed->text)));
  if (script == s.programs.end()) return sys::err::file_not_found;
  Resolved file = resolve(s, *parsed, true);
  if (file.error != 0) return file.error;
  if (file.node->is_directory()) return sys::err::access_denied;

  out.tool = script->second;  // on_start may replace the entry
  out.path = parsed->text;
  Process child;
  child.pid = s.assign_pid(0);
  child.exe_file = file.parts.empty() ? parsed->parts.back() : file.parts.back();
  child.session = s.self().session;
  child.user = s.self().user;
  child.image_path = parsed->text;
  if (!out.tool.never_ends) child.end_ns = s.now_ns + out.tool.run_time_ms * kNsPerMs;
  child.exit_code = out.tool.exit_code;
  child.child = s.children.size();
  if (prepare) prepare(child);
  child.ended = child.end_ns && *child.end_ns <= s.now_ns;

  ChildRecord record;
  record.pid = child.pid;
  record.program = wtf8_from_wide(program);
  record.command_line = wtf8_from_wide(child_spec.command_line);
  record.creation_flags = child_spec.creation_flags;
  record.stdin_null = child_spec.stdin_null;
  record.output_null = output_null;
  s.children.push_back(std::move(record));
  out.pid = child.pid;
  s.processes.push_back(std::move(child));
  return sys::err::success;
}

void run_on_start(const ToolScript& tool, WideView command_line) {
  if (!tool.on_start) return;
  auto args = split_command_line(wtf8_from_wide(command_line));
  args.erase(args.begin());
  tool.on_start(args);
}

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

uint32_t create_process(const ChildSpec& child_spec, Handle& process) {
  Installed s("create_process");
  process.reset();
  sim::LaunchedChild child;
  if (uint32_t rc = sim::launch_child(*s, child_spec, child_spec.output_null, {}, child); rc != err::success) return rc;
  s->log(sim::Call::CreateProcess, child.path);
  process = Handle(s->add_handle(sim::ProcessHandle{child.pid, sim::kProcessAllAccess}), true);
  sim::run_on_start(child.tool, child_spec.command_line);
  return err::success;
}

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

}  // namespace zv::sys
