// The simulated Windows shell: Explorer coming back by itself while the
// program waits for it.
#include <algorithm>

#include "os/sim/state.h"
#include "os/sys_explorer.h"

namespace zv::sim {

namespace {

constexpr uint64_t kNsPerMs = 1'000'000;

bool is_shell(const Process& p) { return fold(p.exe_file) == fold(u"explorer.exe"); }

// Windows's own restart of its shell, due at this pause or not.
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

}  // namespace

void Machine::set_shell_restart(std::optional<uint32_t> pauses) {
  auto l = lock(*state_);
  state_->shell_restart_pauses = pauses;
  state_->pauses_without_shell = 0;
}

uint32_t Machine::shell_restarts() const {
  auto l = lock(*state_);
  return state_->shell_restarts;
}

}  // namespace zv::sim

namespace zv::sys {

void pause_for_shell(uint32_t ms) {
  sim::Installed s("pause_for_shell");
  s->advance_ns(uint64_t{ms} * sim::kNsPerMs);
  sim::restart_shell_if_due(*s);
}

}  // namespace zv::sys
