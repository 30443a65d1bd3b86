// The title bar and the four product tiles in every state: all checking
// before the survey; installed, leftovers and nothing with Everything
// installed; nothing installed, with Everything's leftovers, a tile still
// checking, a hovered tile and a tile with the keyboard focus.
#include "gui/views/views.h"
#include "views_scene.h"

namespace zv::screenshots {
namespace {

ProductRecord record(std::string label, uint8_t bitness) {
  ProductRecord r;
  r.label = std::move(label);
  r.bitness = bitness;
  return r;
}

void tiles(SceneContext& s) {
  ViewsApp* app = create_views_app(s);
  if (!app) return;
  gui::HeadlessWindow& window = s.window();
  gui::AppState& state = app->state;
  app->paint = [](gui::AppState& st, gui::Ui& ui) {
    gui::draw_title_bar(st, ui);
    gui::draw_tiles(st, ui);
  };
  window.frame();
  s.shoot("checking");

  SurveyResult survey;
  survey.records[0] = record("Office 16 Click-to-Run", 64);
  state.survey = survey;
  state.tiles[0] = sample_preview(ProductFamily::Office);
  state.tiles[1] = sample_preview(ProductFamily::Visio);
  state.tiles[2] = gui::CheckResult{{StepId::ListOfPrograms}, {StepItems{{{"HKCU\\x", "", ItemKind::Note}}, 0}}};
  state.tiles[3] = sample_preview(ProductFamily::Everything);
  state.selected = ProductFamily::Office;
  window.move_to(150, 84 + 137.5f + 12 + 60);  // over Visio
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("installed");

  // Nothing installed: Office finds nothing, Visio still checks, Project has
  // leftovers (selected), Everything has leftovers; the pointer rests on the
  // empty tile and the keyboard focus is on Everything.
  state.survey = SurveyResult{};
  state.tiles[0] = state.tiles[2];
  state.tiles[1].reset();
  state.tiles[2] = sample_preview(ProductFamily::Project);
  state.selected = ProductFamily::Project;
  window.move_to(150, 84 + 60);
  for (int i = 0; i < 6; ++i) window.key(gui::Key::Tab);
  window.frame();
  window.advance(1.0);
  window.frame();
  s.shoot("gone");
}

const SceneEntry kTiles({"tiles", "the title bar and the product tiles in their four states", {1.0f}, &tiles});

}  // namespace
}  // namespace zv::screenshots
