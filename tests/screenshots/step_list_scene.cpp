// The step list beside the tiles, where the main panel holds it: a preview
// with an open row (its explanation and items of every kind, a long text cut
// with "…", a hovered row with its tooltip), and a removal on its way (a
// running step, finished ones struck through, a failure, steps not yet run)
// and stopped (the failure's cross).
#include "gui/views/views.h"
#include "gui/theme.h"
#include "gui/views/tiles.h"
#include "gui/widgets/step_list.h"
#include "text/language.h"
#include "views_scene.h"

namespace zv::screenshots {
namespace {

void step_list(SceneContext& s) {
  ViewsApp* app = create_views_app(s);
  if (!app) return;
  gui::HeadlessWindow& window = s.window();
  gui::AppState& state = app->state;
  state.survey = SurveyResult{};
  state.survey->records[0].emplace();
  state.survey->records[0]->label = "Office 16 Click-to-Run";
  state.survey->records[0]->bitness = 64;
  for (ProductFamily f : gui::kTileFamilies) state.tiles[gui::tile_slot(f)] = sample_preview(f, 40);
  state.selected = ProductFamily::Office;
  const gui::Rect list{332 + 24, 84 + 24, 1000 - 20 - 24, 700 - 74 - 24};
  app->paint = [list](gui::AppState& st, gui::Ui& ui) {
    gui::draw_title_bar(st, ui);
    gui::draw_tiles(st, ui);
    const gui::Rect panel = gui::main_panel(ui.window_rect());
    ui.painter().AddRectFilled(panel.min(), panel.max(), gui::palette::card_fill(), 8);
    if (st.run) {
      gui::scroll_step_list(ui, list, gui::step_list_inputs(*st.run), st.step_list_state);
    } else if (st.tiles[gui::tile_slot(st.selected)]) {
      gui::scroll_step_list(ui, list, gui::step_list_inputs(st.selected, *st.tiles[gui::tile_slot(st.selected)]),
                            st.step_list_state);
    }
  };
  state.step_list_state.open_row = 3;  // file associations
  window.frame();
  window.frame();
  // The pointer on the cut row: its tooltip shows the whole text.
  window.move_to(700, 108 + 4 * 40 + 18 + 8 + 19 + 9);
  for (int i = 0; i < 3; ++i) window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("preview");

  // A removal on its way: three steps done (one with a failure), the fourth
  // running, the rest not yet run.
  gui::RunState run;
  run.target = ProductFamily::Office;
  run.plan = state.tiles[0]->plan;
  run.outcomes.resize(run.plan.size());
  for (size_t i = 0; i < 3; ++i) run.outcomes[i] = state.tiles[0]->step_items[i];
  run.outcomes[2]->items.push_back({"HKLM\\SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform — " +
                                        std::string(tr("Доступ заборонено. (os error 5)", "Access is denied. (os error 5)")),
                                    std::string(tr("розділ", "key")), ItemKind::Failed});
  run.current_step = 3;
  state.run = std::move(run);
  state.step_list_state.open_row.reset();
  window.move_to(10, 690);
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("run");

  state.run->outcome = RunOutcome::StoppedWaiting;
  state.step_list_state.open_row = 2;
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("stopped");
}

const SceneEntry kStepList({"step-list", "the step list: a preview with an open row, a removal running and stopped",
                            {1.0f}, &step_list});

}  // namespace
}  // namespace zv::screenshots
