#include "gui/workers.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/front_door.h"
#include "engine/run.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/files.h"
#include "os/machine.h"
#include "text/language.h"

namespace zv::gui {

namespace {

const std::vector<ProductFamily> kAllTargets = {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project,
                                                ProductFamily::Everything};

void collect_event(void* sink, EngineEvent event) {
  collect_step_items(*static_cast<std::vector<StepItems>*>(sink), std::move(event));
}

SurveyResult copy_survey(const SurveyResult& survey) {
  SurveyResult copy;
  for (size_t i = 0; i < survey.records.size(); ++i) {
    if (survey.records[i]) copy.records[i] = copy_product_record(*survey.records[i]);
  }
  return copy;
}

// What the removal thread knows of its run while it goes on, so that a run
// cut short by an exception or an internal error still ends in the window
// with a truthful result.
struct RemovalProgress {
  StepEventSink sink;
  StepPlan plan;                      // empty until the engine's plan is known
  std::optional<size_t> open_step;    // started and not yet finished
  size_t finished = 0;                // positions finished, in order
  std::optional<RunOutcome> outcome;  // the engine returned
};

void track_and_forward(void* sink, EngineEvent event) {
  auto& progress = *static_cast<RemovalProgress*>(sink);
  if (event.outcome) {
    progress.open_step.reset();
    progress.finished = event.index + 1;
  } else {
    progress.open_step = event.index;
  }
  forward_step_event(progress.sink, std::move(event));
}

// The end of a run whose body did not return: the step that was running (the
// first one when none had started) gets one failed item saying so, and the
// outcome says what is true of the machine: a single product whose standard
// uninstall had not finished is not removed; otherwise the run went as far
// as its finished steps show.
RunFinished cut_short(RemovalProgress& progress, ProductFamily target) {
  if (progress.outcome) return {.outcome = *progress.outcome};
  const size_t at = progress.open_step.value_or(progress.finished);
  if (progress.plan.empty() || at < progress.plan.size()) {
    StepItems items;
    items.items.push_back({std::string(tr("внутрішня помилка: видалення перервано",
                                          "internal error: the removal was cut short")),
                           "", ItemKind::Failed});
    forward_step_event(progress.sink, EngineEvent{std::move(items), progress.plan.empty() ? 0 : at});
  }
  bool uninstall_pending = target != ProductFamily::Everything && progress.plan.empty();
  for (size_t i = at; i < progress.plan.size(); ++i) {
    uninstall_pending = uninstall_pending || progress.plan[i] == StepId::StandardUninstall;
  }
  return {.outcome = uninstall_pending ? RunOutcome::UninstallerFailed : RunOutcome::Completed};
}

std::optional<std::string> start_system_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return std::nullopt;
  } catch (const std::system_error& e) {
    return e.code().message();
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

std::mutex g_starter_mutex;
ThreadStarter g_starter;

}  // namespace

void collect_step_items(std::vector<StepItems>& list, EngineEvent event) {
  if (event.outcome) list.push_back(std::move(*event.outcome));
}

void forward_step_event(const StepEventSink& sink, EngineEvent event) {
  // A failed send (the window is gone) discards the message; the run goes on.
  (void)sink.sender.send(StepEvent{std::move(event)});
  sink.context.repaint();
}

void check_worker(CheckWorkerArgs args) {
  end_thread_on_internal_error();
  try {
    CheckSeries check;
    // A survey the window cannot take does not end the thread: only a
    // preview that cannot be sent does.
    (void)args.sender.send(SurveyDone{check.machine().windows_label, copy_survey(check.survey())});
    args.context.repaint();
    for (ProductFamily target : args.targets) {
      std::vector<StepItems> items;
      check.dry_run(target, args.user_settings, &items, collect_event);
      CheckResult result{check.plan(target, args.user_settings), std::move(items)};
      if (args.sender.send(TileResult{std::move(result), args.user_settings, target})) return;
      args.context.repaint();
    }
  } catch (...) {
    // The thread ends; the window keeps what it was sent.
  }
}

void removal_worker(RemovalWorkerArgs args) {
  end_thread_on_internal_error();
  RemovalProgress progress{{args.sender, args.context}, {}, {}, 0, {}};
  RunFinished finished;
  try {
    const MachineContext machine = build_machine_context();
    // A survey of its own: the window's may be older than the machine.
    const SurveyResult survey = survey_products(machine);
    const std::optional<uint64_t> before = free_disk_space(machine.system_root);
    EngineContext ctx{{}, machine, survey, *args.cancel, args.target, false, args.user_settings};
    // The engine plans from this survey; the window's rows must follow the
    // same plan before the first event arrives.
    progress.plan = plan_steps(ctx);
    (void)args.sender.send(RunPlan{progress.plan});
    args.context.repaint();
    progress.outcome = run_engine(ctx, &progress, track_and_forward);
    finished.outcome = *progress.outcome;
    const std::optional<uint64_t> after = free_disk_space(machine.system_root);
    finished.freed_known = before.has_value() && after.has_value();
    finished.freed_bytes = finished.freed_known && *after >= *before ? *after - *before : 0;
  } catch (...) {
    try {
      finished = cut_short(progress, args.target);
    } catch (...) {
      finished = {.outcome = args.target == ProductFamily::Everything ? RunOutcome::Completed
                                                                      : RunOutcome::UninstallerFailed};
    }
  }
  // Sent in every case, so that the window never waits for ever.
  (void)args.sender.send(finished);
  args.context.repaint();
}

std::optional<std::string> start_thread(std::function<void()> body) {
  ThreadStarter starter;
  {
    std::lock_guard lock(g_starter_mutex);
    starter = g_starter;
  }
  return starter ? starter(std::move(body)) : start_system_thread(std::move(body));
}

void set_thread_starter(ThreadStarter starter) {
  std::lock_guard lock(g_starter_mutex);
  g_starter = std::move(starter);
}

bool start_check(AppState& app, const RepaintHandle& toolkit, std::vector<ProductFamily> targets) {
  CheckWorkerArgs args{app.sender, std::move(targets), toolkit, app.user_settings};
  const std::optional<std::string> refused = start_thread([args]() mutable { check_worker(std::move(args)); });
  if (!refused) return true;
  show_toast(app, toolkit.time(),
             std::string(tr("Не вдалося почати перевірку: ", "The check could not be started: ")) + *refused);
  return false;
}

void restart_check(AppState& app, const RepaintHandle& toolkit) {
  for (auto& tile : app.tiles) tile.reset();
  start_check(app, toolkit, kAllTargets);
}

void reset_and_check(AppState& app, const RepaintHandle& toolkit) {
  app.survey.reset();
  restart_check(app, toolkit);
}

void show_toast(AppState& app, double now, std::string text) {
  app.toast = std::move(text);
  app.toast_expiry = now + 5.0;
}

void leave_run_view(AppState& app, const RepaintHandle& toolkit, ProductFamily family) {
  app.selected = family;
  app.view = AppView::Main;
  app.step_list_state.open_row.reset();
  std::optional<RunState> run = std::exchange(app.run, std::nullopt);
  if (!run) return;
  app.shredder_fraction = 0;
  // The uninstaller may still be at work: what the machine holds is redone.
  if (run->outcome == RunOutcome::StoppedWaiting) reset_and_check(app, toolkit);
}

}  // namespace zv::gui
