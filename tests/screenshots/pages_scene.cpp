// The main panel's pages and the About view in the program's own window on
// the demo machine, once its first check has arrived: the idle page in each
// of its cases, the confirmation page of every target, a removal's progress
// and each of its results, and the About view's tabs and full texts. The
// states the demo machine does not have by itself (a product gone, nothing
// found, a finished run) are set on the application's state between frames,
// as the worker messages would set them.
#include <imgui_internal.h>

#include <string>

#include "gui/app.h"
#include "gui/views/main_view.h"
#include "gui/views/tiles.h"
#include "gui/views/views.h"
#include "gui/workers.h"
#include "scene.h"
#include "text/language.h"
#include "views_scene.h"

namespace zv::screenshots {
namespace {

gui::AppState& state_of(SceneContext& s) { return static_cast<gui::Application*>(s.window().app())->state(); }

// The window after its first check (its worker has sent everything).
bool open_checked(SceneContext& s) {
  if (!s.create_app()) return false;
  gui::AppState& app = state_of(s);
  s.window().run_until([&] {
    for (const auto& tile : app.tiles) {
      if (!tile) return false;
    }
    return app.survey.has_value();
  });
  s.window().settle();
  return true;
}

// Frames over `seconds` of the clock, so that slides and fades come to rest.
void animate(SceneContext& s, double seconds = 1.0) {
  for (double t = 0; t < seconds; t += 1.0 / 30) {
    s.window().advance(1.0 / 30);
    s.window().frame();
  }
}

// A preview whose every item is a note: the target shows "nothing".
gui::CheckResult nothing_preview() {
  return {{StepId::ListOfPrograms, StepId::KeysAndLicences},
          {StepItems{{{"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "", ItemKind::Note}}, 0},
           StepItems{}}};
}

void main_pages(SceneContext& s) {
  if (!open_checked(s)) return;
  gui::AppState& app = state_of(s);
  gui::HeadlessWindow& w = s.window();
  s.window().move_to(10, 690);
  animate(s);
  s.shoot("installed");

  // The settings box ticked and reached with the keyboard.
  app.user_settings = true;
  for (int i = 0; i < 13; ++i) w.key(gui::Key::Tab);
  animate(s, 0.3);
  s.shoot("settings");
  app.user_settings = false;
  w.click(5, 300);  // the pointer takes the focus away
  w.settle();

  // The installed family before its preview: the spinner, no box, no button.
  std::optional<gui::CheckResult> office = std::move(app.tiles[0]);
  app.tiles[0].reset();
  animate(s, 0.3);
  s.shoot("waiting");
  app.tiles[0] = std::move(office);

  // Office gone with its leftovers while Visio and Project stay.
  const std::optional<SurveyResult> survey = app.survey;
  app.survey->records[0].reset();
  app.tiles[0] = sample_preview(ProductFamily::Office);
  animate(s, 0.3);
  s.shoot("leftovers");

  // Nothing installed at all: Office's leftovers, then Project with nothing.
  app.survey = SurveyResult{};
  animate(s, 0.3);
  s.shoot("leftovers-alone");
  app.tiles[2] = nothing_preview();
  app.selected = ProductFamily::Project;
  animate(s, 0.3);
  s.shoot("nothing");

  // Everything with nothing found, and installed.
  for (auto& tile : app.tiles) tile = nothing_preview();
  app.selected = ProductFamily::Everything;
  animate(s, 0.3);
  s.shoot("everything-nothing");
  app.survey = survey;
  app.tiles[3] = sample_preview(ProductFamily::Everything);
  animate(s, 0.3);
  s.shoot("everything");

  // Before the first survey: every target is still being checked.
  app.survey.reset();
  app.selected = ProductFamily::Office;
  animate(s, 0.3);
  s.shoot("checking");
}

void confirm_pages(SceneContext& s) {
  // Word (twice) and Excel are open.
  for (const char* exe : {"WINWORD.EXE", "EXCEL.EXE", "WINWORD.EXE", "onenotem.exe"}) {
    s.machine().add_process({exe, 1, "S-1-5-21-1000-1000-1000-1001", ""});
  }
  if (!open_checked(s)) return;
  gui::AppState& app = state_of(s);
  s.window().move_to(10, 690);
  const struct {
    ProductFamily family;
    const char* part;
  } targets[] = {{ProductFamily::Office, "office"},
                 {ProductFamily::Visio, "visio"},
                 {ProductFamily::Project, "project"},
                 {ProductFamily::Everything, "everything"}};
  for (const auto& target : targets) {
    app.selected = target.family;
    gui::prepare_removal(app);
    animate(s, 0.3);
    s.shoot(target.part);
  }
  // Everything with the settings box ticked: four cards.
  app.user_settings = true;
  animate(s, 0.3);
  s.shoot("everything-settings");
  app.user_settings = false;

  // A family that is gone but has leftovers.
  app.survey->records[1].reset();
  app.tiles[1] = sample_preview(ProductFamily::Visio);
  app.selected = ProductFamily::Visio;
  gui::prepare_removal(app);
  animate(s, 0.3);
  s.shoot("leftovers");
}

// A run of Office copied from its preview as "Yes, remove" makes it, with
// the first `done` steps finished.
gui::RunState office_run(const gui::AppState& app, size_t done) {
  gui::RunState run;
  const gui::CheckResult& preview = *app.tiles[0];
  run.plan = preview.plan;
  run.outcomes.resize(run.plan.size());
  for (size_t i = 0; i < done && i < run.plan.size(); ++i) run.outcomes[i] = preview.step_items[i];
  run.cancel = std::make_shared<std::atomic<bool>>(false);
  run.current_step = done < run.plan.size() ? done : run.plan.size() - 1;
  run.target = ProductFamily::Office;
  return run;
}

void run_pages(SceneContext& s) {
  if (!open_checked(s)) return;
  gui::AppState& app = state_of(s);
  s.window().move_to(10, 690);

  app.run = office_run(app, 1);  // waiting for the Microsoft uninstaller
  animate(s);
  s.shoot("waiting");
  app.run = office_run(app, 3);
  animate(s);
  s.shoot("running");

  app.run = office_run(app, app.tiles[0]->plan.size());
  app.run->outcome = RunOutcome::Completed;
  app.run->freed = 2'411'724'800;
  animate(s);
  s.shoot("completed");
  app.run->restart_pending = true;
  animate(s, 0.3);
  s.shoot("restart-pending");

  app.run->restart_pending = false;
  app.run->freed = 52'428'800;
  for (size_t i : {size_t{2}, size_t{3}}) {
    app.run->outcomes[i]->items.push_back({"HKLM\\SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform — " +
                                               std::string(tr("Доступ заборонено. (os error 5)", "Access is denied. (os error 5)")),
                                           std::string(tr("розділ", "key")), ItemKind::Failed});
  }
  animate(s, 0.3);
  s.shoot("completed-failures");

  app.run = office_run(app, 2);
  app.run->outcomes[1]->items.push_back(
      {std::string(tr("OfficeClickToRun.exe — засіб видалення завершився, але програма лишилася",
                      "OfficeClickToRun.exe — the uninstaller quit but the program is still there")),
       "", ItemKind::Failed});
  app.run->outcome = RunOutcome::UninstallerFailed;
  animate(s);
  s.shoot("uninstaller-failed");

  app.run = office_run(app, 2);
  app.run->outcomes[1]->items.push_back(
      {std::string(tr("OfficeClickToRun.exe — очікування припинено", "OfficeClickToRun.exe — stopped waiting")), "",
       ItemKind::Failed});
  app.run->outcome = RunOutcome::StoppedWaiting;
  animate(s);
  s.shoot("stopped");

  // The Everything run, done.
  gui::RunState everything;
  everything.plan = app.tiles[3]->plan;
  everything.outcomes.assign(app.tiles[3]->step_items.begin(), app.tiles[3]->step_items.end());
  everything.cancel = std::make_shared<std::atomic<bool>>(false);
  everything.target = ProductFamily::Everything;
  everything.outcome = RunOutcome::Completed;
  app.selected = ProductFamily::Everything;
  app.run = std::move(everything);
  animate(s);
  s.shoot("everything");
}

void about_pages(SceneContext& s) {
  if (!open_checked(s)) return;
  gui::AppState& app = state_of(s);
  gui::HeadlessWindow& w = s.window();
  w.click(940, 663);  // the footer's "about"
  w.settle();
  w.move_to(10, 690);
  animate(s, 0.5);
  s.shoot("maker");
  // The pointer on the publisher's card, the keyboard on the Licence tab.
  w.move_to(800, 300);
  for (int i = 0; i < 8; ++i) w.key(gui::Key::Tab);
  animate(s, 0.5);
  s.shoot("maker-hover");
  w.click(5, 300);
  w.settle();
  w.move_to(10, 690);

  app.about_tab = gui::AboutTab::Licence;
  animate(s, 0.3);
  s.shoot("licence");
  app.view = gui::AppView::AboutFullText;
  animate(s, 0.3);
  s.shoot("licence-full");

  app.view = gui::AppView::About;
  app.about_tab = gui::AboutTab::Components;
  animate(s, 0.3);
  s.shoot("components");
  app.view = gui::AppView::AboutFullText;
  animate(s, 0.3);
  // The notices scrolled to their middle with the wheel.
  w.move_to(650, 350);
  w.wheel(-333);  // 65 points a notch: half of the 2,700 rows of 16
  w.frame();
  w.move_to(10, 690);
  animate(s, 0.3);
  s.shoot("notices-full");
}

// The footer alone, three times as large: the language button's letter
// tiles at rest and half way through their slide, the desk lamp lit and
// dark, a hovered button risen with its label darkened.
void footer(SceneContext& s) {
  ViewsApp* app = create_views_app(s);
  if (!app) return;
  gui::HeadlessWindow& w = s.window();
  w.resize(720, 80);
  app->paint = [](gui::AppState& st, gui::Ui& ui) { gui::draw_footer(st, ui); };
  w.move_to(5, 5);
  animate(s, 0.5);
  s.shoot("rest");
  // The pointer on "about", and the language switched a moment ago.
  w.move_to(690, 43);
  w.frame();
  set_language(s.variant().language == Language::Ukrainian ? Language::English : Language::Ukrainian);
  w.advance(0.125);
  w.frame();
  s.shoot("switching");
}

const SceneEntry kFooter({"footer", "the footer's buttons, three times as large", {3.0f}, &footer});
const SceneEntry kMain({"main", "the idle page of the main panel in each of its cases", {1.0f}, &main_pages});
const SceneEntry kConfirm({"confirm", "the confirmation page of every target, with open programs", {1.0f},
                           &confirm_pages});
const SceneEntry kRun({"run", "a removal's progress and each of its results", {1.0f}, &run_pages});
const SceneEntry kAbout({"about", "the About view's tabs and full texts, and the footer", {1.0f}, &about_pages});

}  // namespace
}  // namespace zv::screenshots
