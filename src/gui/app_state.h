// The window's application object and what the worker threads send it.
// Only the window thread touches an `AppState`; workers reach it through the
// channel and repaint requests alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/run.h"
#include "gui/channel.h"
#include "gui/toolkit.h"
#include "office/survey.h"

namespace zv::gui {

// The preview of one target: the dry run's plan and each entry's items, in
// plan order (a dry run never stops early).
struct CheckResult {
  StepPlan plan;
  std::vector<StepItems> step_items;
};

// -- worker messages -----------------------------------------------------------

struct SurveyDone {
  std::string windows_label;
  SurveyResult survey;
};
struct TileResult {
  CheckResult result;
  bool user_settings = false;  // the settings choice the dry run used
  ProductFamily target = ProductFamily::Office;
};
struct StepEvent {
  EngineEvent event;
};
struct RunFinished {
  bool freed_known = false;
  uint64_t freed_bytes = 0;
  RunOutcome outcome = RunOutcome::Completed;
};
// The plan the removal thread's engine follows, sent before its first event:
// it plans again from its own survey, so its positions may belong to another
// plan than the preview's (the product was uninstalled in between).
struct RunPlan {
  StepPlan plan;
};
// The end of a restart request (shutdown.exe "/r /t 30" or "/a"), which runs
// off the window thread: the tool may take up to 10 seconds. `run` is the
// cancel flag of the run whose page asked, which identifies that run.
struct RestartDone {
  std::shared_ptr<std::atomic<bool>> run;
  bool pending = false;    // the restart was pending when asked: "/a"
  bool succeeded = false;  // the tool ended with exit code 0
};
using WorkerMessage = std::variant<SurveyDone, TileResult, StepEvent, RunFinished, RunPlan, RestartDone>;
using WorkerChannel = Channel<WorkerMessage>;

// -- the application object ----------------------------------------------------

enum class AppView : uint8_t { About = 0, AboutFullText = 1, Main = 2, Confirm = 3 };
enum class AboutTab : uint8_t { Maker = 0, Licence = 1, Components = 2 };

// The step list's state between frames: the open row, if any.
struct StepListState {
  std::optional<size_t> open_row;
};

// The removal run being shown.
struct RunState {
  std::optional<uint64_t> freed;  // after the run: the freed bytes when both measurements worked
  StepPlan plan;
  std::vector<StepOutcome> outcomes;
  std::shared_ptr<std::atomic<bool>> cancel;
  size_t current_step = 0;
  bool restart_pending = false;
  bool restart_running = false;  // a restart request's tool has not ended yet
  ProductFamily target = ProductFamily::Office;
  std::optional<RunOutcome> outcome;  // absent while the run goes on

  bool running() const { return !outcome.has_value(); }
};

struct AppState {
  StepListState step_list_state;
  Texture logo_texture;
  WorkerChannel::Sender sender;
  WorkerChannel::Receiver receiver;
  std::optional<RunState> run;
  std::string windows_label;
  std::vector<std::string_view> open_programs;  // application names (static texts)
  std::array<std::optional<CheckResult>, 4> tiles;  // Office, Visio, Project, Everything
  std::optional<std::string> toast;
  double toast_expiry = 0;
  std::optional<SurveyResult> survey;  // absent: not yet
  double last_theme_check = 0;
  float shredder_fraction = 0;
  AppView view = AppView::Main;
  AboutTab about_tab = AboutTab::Maker;
  bool user_settings = false;
  bool first_survey_pending = true;
  bool theme_picked = false;
  bool corners_applied = false;
  ProductFamily selected = ProductFamily::Office;

  // A run is active while it goes on, finished once its outcome arrived.
  bool run_active() const { return run && run->running(); }
  bool run_finished() const { return run && !run->running(); }
};

// The preview slot of a target: Everything is slot 3.
inline size_t tile_slot(ProductFamily family) {
  return family == ProductFamily::Everything ? 3 : family_index(family);
}

}  // namespace zv::gui
