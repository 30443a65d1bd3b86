#include "gui/removal_start.h"

#include <utility>

#include "gui/workers.h"
#include "text/language.h"

namespace zv::gui {

bool start_removal(AppState& app, const RepaintHandle& toolkit) {
  const std::optional<CheckResult>& preview = app.tiles[tile_slot(app.selected)];
  if (!preview) return false;

  // What "Yes, remove" changes, so that a refused thread can put it back.
  std::optional<RunState> previous_run = std::move(app.run);
  const AppView previous_view = app.view;
  const StepListState previous_list = app.step_list_state;
  const float previous_fraction = app.shredder_fraction;

  auto cancel = std::make_shared<std::atomic<bool>>(false);
  RunState run;
  run.plan = preview->plan;
  run.outcomes.assign(run.plan.size(), std::nullopt);
  run.cancel = cancel;
  run.target = app.selected;
  app.run = std::move(run);
  app.view = AppView::Main;
  app.step_list_state.open_row.reset();
  app.shredder_fraction = 0;

  RemovalWorkerArgs args{app.sender, toolkit, std::move(cancel), app.user_settings, app.selected};
  const std::optional<std::string> refused = start_thread([args]() mutable { removal_worker(std::move(args)); });
  if (!refused) return true;

  // No thread will ever end this run: without this the window could not
  // close and the tiles and Escape would stay dead.
  app.run = std::move(previous_run);
  app.view = previous_view;
  app.step_list_state = previous_list;
  app.shredder_fraction = previous_fraction;
  show_toast(app, toolkit.time(),
             std::string(tr("Не вдалося почати видалення: ", "The removal could not be started: ")) + *refused);
  return false;
}

}  // namespace zv::gui
