// The worker threads of the window — the check thread (the survey and one
// dry run per tile) and the removal thread (one live run) — and the small
// operations on the application object that start checks, show toasts and
// leave a finished run.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

struct CheckWorkerArgs {
  WorkerChannel::Sender sender;
  std::vector<ProductFamily> targets;  // Office, Visio, Project, Everything
  RepaintHandle context;
  bool user_settings = false;
};

struct RemovalWorkerArgs {
  WorkerChannel::Sender sender;
  RepaintHandle context;
  std::shared_ptr<std::atomic<bool>> cancel;
  bool user_settings = false;
  ProductFamily target = ProductFamily::Office;
};

// The thread bodies. Each builds its own machine context and survey; a body
// that fails with an exception or an internal error ends its thread only,
// and the removal thread still sends its `RunFinished`.
void check_worker(CheckWorkerArgs args);
void removal_worker(RemovalWorkerArgs args);

// The check thread's progress callback: the finished steps' items in order.
void collect_step_items(std::vector<StepItems>& list, EngineEvent event);

// The removal thread's progress callback: every event goes to the window.
struct StepEventSink {
  const WorkerChannel::Sender& sender;
  const RepaintHandle& context;
};
void forward_step_event(const StepEventSink& sink, EngineEvent event);

// Starts `body` on a new detached thread with the default stack size. Absent
// when it runs; the system's description of the refusal when no thread could
// be created.
std::optional<std::string> start_thread(std::function<void()> body);
// How `start_thread` makes threads; tests put their own in to hold, count or
// refuse them. An empty function puts the system's way back. Window thread.
using ThreadStarter = std::function<std::optional<std::string>(std::function<void()> body)>;
void set_thread_starter(ThreadStarter starter);

// Starts one detached check thread for the targets. False when the system
// refused the thread: a toast then gives its reason.
bool start_check(AppState& app, const RepaintHandle& toolkit, std::vector<ProductFamily> targets);
// Drops the four previews and checks all four targets again.
void restart_check(AppState& app, const RepaintHandle& toolkit);
// Also forgets the survey, then does what `restart_check` does.
void reset_and_check(AppState& app, const RepaintHandle& toolkit);
// A toast for 5 seconds from the toolkit time `now`.
void show_toast(AppState& app, double now, std::string text);
// Leaves a run's result and shows the main view of a family.
void leave_run_view(AppState& app, const RepaintHandle& toolkit, ProductFamily family);

}  // namespace zv::gui
