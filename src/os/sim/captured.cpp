// The simulated children whose standard output the program reads through a
// pipe: their output is their script's, and a pipe holds 4096 bytes.
#include <algorithm>

#include "os/sim/state.h"
#include "os/sys_captured.h"

namespace zv::sim {

namespace {

constexpr size_t kPipeBufferBytes = 4096;

}  // namespace

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

uint32_t create_process_captured(const ChildSpec& child_spec, Handle& process, Handle& output) {
  Installed s("create_process_captured");
  process.reset();
  output.reset();
  sim::Machine::State::OutputPipe pipe{};
  sim::LaunchedChild child;
  auto prepare = [&](sim::Process& process_entry) {
    pipe.pid = process_entry.pid;
    pipe.program = process_entry.image_path;
    pipe.unread = child.tool.output;  // the script is known before the process is added
    if (process_entry.end_ns && pipe.unread.size() > sim::kPipeBufferBytes) {
      pipe.held_end_ns = process_entry.end_ns;  // the child blocks on its full pipe
      process_entry.end_ns.reset();
    }
  };
  if (uint32_t rc = sim::launch_child(*s, child_spec, false, prepare, child); rc != err::success) return rc;
  process = Handle(s->add_handle(sim::ProcessHandle{child.pid, 0x1FFFFF}), true);
  const uintptr_t read_end = s->add_handle(sim::FileHandle{child.path + " (standard output)", {}, 0, nullptr, 0});
  s->output_pipes[read_end] = std::move(pipe);
  output = Handle(read_end, true);
  sim::run_on_start(child.tool, child_spec.command_line);
  return err::success;
}

uint32_t read_pipe(const Handle& pipe, uint8_t* data, uint32_t size, uint32_t& read) {
  Installed s("read_pipe");
  read = 0;
  auto it = s->output_pipes.find(pipe.value());
  if (it == s->output_pipes.end() || s->handle<sim::FileHandle>(pipe.value()) == nullptr) {
    return err::invalid_handle;
  }
  sim::Machine::State::OutputPipe& p = it->second;
  if (auto code = s->fault(sim::Call::ReadPipe, p.program)) return *code;
  sim::Process* child = s->process(p.pid);
  if (!p.unread.empty()) {
    const size_t n = std::min<size_t>(size, p.unread.size());
    std::copy_n(p.unread.begin(), n, data);
    p.unread.erase(0, n);
    read = static_cast<uint32_t>(n);
    // Room in the pipe again: the child writes the rest and goes on.
    if (p.held_end_ns && p.unread.size() <= sim::kPipeBufferBytes && child != nullptr && !child->ended) {
      child->end_ns = std::max(*p.held_end_ns, s->now_ns);
      p.held_end_ns.reset();
    }
    return err::success;
  }
  if (child == nullptr || child->ended) return err_broken_pipe;
  if (!child->end_ns) sim::fatal("read_pipe: an endless read from a child that never ends");
  s->advance_ns(*child->end_ns - s->now_ns);
  return err_broken_pipe;
}

}  // namespace zv::sys
