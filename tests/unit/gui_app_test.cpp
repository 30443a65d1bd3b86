// The window's application from opening to closing, through the headless
// twin on the simulated scenario machines: the first check and its
// previews, stale previews, removals and their rows, the re-check after a
// run, the close guard and its toast, stopped waits, free space, closing
// during a check, threads the system refuses, worker bodies that fail, and
// the resize zones. Nothing here sleeps: the machine's clock and the
// window's clock are virtual, and the window waits on its workers' repaint
// requests.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app_window_fixture.h"
#include "engine/front_door.h"
#include "engine/report.h"
#include "gui/app.h"
#include "gui/headless/twin.h"
#include "gui/removal_start.h"
#include "gui/theme.h"
#include "gui/workers.h"
#include "gui_test_app.h"
#include "os/sim/machine.h"
#include "os/sim/state.h"
#include "os/sys.h"
#include "scenario.h"
#include "text/utf.h"
#include "windows_fonts.h"
#include "worker_threads.h"
#include "os/sys_registry.h"
#include "os/sys_files.h"

namespace zv {
namespace {

using gui::AppState;
using gui::AppView;
using gui::Key;
using S = StepId;

constexpr const char* kC2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const StepPlan kInstalledPlan = {S::CloseProgramsAndServices, S::StandardUninstall, S::KeysAndLicences,
                                 S::FileAssociations,         S::Shortcuts,         S::ListOfPrograms};
const StepPlan kGonePlan = {S::ListOfPrograms, S::KeysAndLicences, S::FileAssociations, S::Shortcuts};

uint32_t delete_key(const std::string& subkey) {
  return sys::reg_delete_tree(sys::predefined_key(sys::reg::hkey_local_machine), wide_from_wtf8(kUninstall + subkey));
}
void delete_entry(const std::string& subkey) { ASSERT_EQ(delete_key(subkey), 0u); }

// Office's uninstaller on the c2r365 machine, started once for each of the
// two Office entries: a second after its first start both entries are gone;
// it ends after three.
void office_uninstaller(sim::Machine& m) {
  m.add_program(kC2r, {.run_time_ms = 3'000});
  m.add_program_change(kC2r, 1'000, [] {
    delete_key("O365ProPlusRetail - en-us");
    delete_key("O365ProPlusRetail - uk-ua");
  });
}

// The report of a live run of the target on a fresh c2r365 machine made
// ready the same way: what the window's rows must add up to.
std::string live_report(const std::function<void(sim::Machine&)>& prepare, ProductFamily target) {
  sim::Machine machine;
  sim::SimInstall install(machine);
  testing::load_scenario(machine, "c2r365");
  prepare(machine);
  return run_with_report({.target = target, .dry_run = false}).text;
}

class WindowTest : public testing::AppWindowTest {
 protected:
  // The report the window would copy for its run.
  std::string run_report() {
    const gui::RunState& run = *app().run;
    std::vector<std::string> titles;
    for (StepId step : run.plan) titles.push_back(step_title(step, run.target));
    return build_report(app().windows_label, run.target, false, titles, run.outcomes);
  }
};

// -- the first check -----------------------------------------------------------

TEST_F(WindowTest, TheFirstCheckFillsTheSurveyAndTheFourPreviewsWithoutChangingAnything) {
  open();
  EXPECT_EQ(threads.started(), 1u) << "the check starts before the first frame";
  EXPECT_FALSE(app().survey.has_value());
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  window->settle();

  const MachineContext machine = build_machine_context();
  const SurveyResult survey = survey_products(machine);
  EXPECT_EQ(app().windows_label, machine.windows_label);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(app().survey->records[i], survey.records[i]) << i;
  EXPECT_FALSE(app().first_survey_pending);
  EXPECT_EQ(app().selected, ProductFamily::Office);

  // Each preview is the dry run of its target, step by step.
  const std::atomic<bool> cancel{false};
  for (ProductFamily target :
       {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project, ProductFamily::Everything}) {
    SCOPED_TRACE(std::string(product_word(target)));
    EngineContext ctx{{}, machine, survey, cancel, target, true, false};
    std::vector<StepOutcome> outcomes(plan_steps(ctx).size());
    run_engine(ctx, &outcomes, [](void* sink, EngineEvent e) {
      store_step_result(*static_cast<std::vector<StepOutcome>*>(sink), std::move(e));
    });
    const gui::CheckResult& tile = *app().tiles[gui::tile_slot(target)];
    EXPECT_EQ(tile.plan, plan_steps(ctx));
    ASSERT_EQ(tile.step_items.size(), outcomes.size());
    for (size_t i = 0; i < outcomes.size(); ++i) EXPECT_EQ(tile.step_items[i], *outcomes[i]) << i;
  }
  EXPECT_EQ(app().tiles[0]->plan, kInstalledPlan);
  EXPECT_TRUE(changes().empty()) << changes().front();
  EXPECT_FALSE(window->closed());
}

TEST_F(WindowTest, ASecondSettingsToggleDropsTheStalePreviewsButTheLaterSurveyStays) {
  open_and_check();
  threads.hold(true);
  const size_t first = threads.started();
  app().user_settings = true;
  gui::restart_check(app(), toolkit());
  app().user_settings = false;
  gui::restart_check(app(), toolkit());
  for (const auto& tile : app().tiles) EXPECT_FALSE(tile.has_value());

  // The newer check answers first; then Visio is uninstalled and the older
  // check, with the stale choice, answers last.
  threads.release(first + 1);
  threads.wait_ended(first + 1);
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  EXPECT_TRUE(changes().empty()) << changes().front();
  delete_entry("VisioProRetail - en-us");
  threads.release(first);
  threads.wait_ended(first);
  window->settle();

  // Its survey replaced the earlier one, in arrival order...
  EXPECT_FALSE(app().survey->record(ProductFamily::Visio).has_value());
  EXPECT_TRUE(app().survey->record(ProductFamily::Office).has_value());
  // ...but its previews, made with the settings box on, were dropped: the
  // tiles hold the newer check's, where Visio was still installed and no
  // plan removes the user's settings.
  EXPECT_EQ(app().tiles[0]->plan, kInstalledPlan);
  EXPECT_EQ(app().tiles[1]->plan, kInstalledPlan);
  EXPECT_EQ(app().tiles[2]->plan, kInstalledPlan);
  EXPECT_EQ(app().selected, ProductFamily::Office);
}

TEST_F(WindowTest, TheFirstSurveyMovesTheSelectionToTheFirstInstalledFamilyOnlyOnce) {
  delete_entry("O365ProPlusRetail - en-us");
  delete_entry("O365ProPlusRetail - uk-ua");
  m_.clear_changes();
  open_and_check();
  EXPECT_EQ(app().selected, ProductFamily::Visio);
  // A later survey without Visio keeps the selection.
  delete_entry("VisioProRetail - en-us");
  gui::reset_and_check(app(), toolkit());
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  EXPECT_FALSE(app().survey->record(ProductFamily::Visio).has_value());
  EXPECT_EQ(app().selected, ProductFamily::Visio);
}

TEST_F(WindowTest, WithoutARegularFontNothingIsCreatedAndNoCheckStarts) {
  sim::Machine bare;
  sim::SimInstall install(bare);
  testing::load_scenario(bare, "c2r365");
  gui::HeadlessWindow twin({});
  EXPECT_FALSE(twin.create(gui::create_app));
  EXPECT_EQ(twin.error(), "Segoe UI, Tahoma, Arial: ?");
  EXPECT_EQ(threads.started(), 0u);
}

TEST_F(WindowTest, TheSystemThemeIsFollowedEveryThreeSecondsUntilTheUserPicksOne) {
  const auto prefer = [&](bool dark) {
    m_.set_dword(sim::Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                 "AppsUseLightTheme", dark ? 0 : 1);
  };
  const auto dark_at = [&](double t) {
    window->advance(t - window->now());
    window->frame();
    return gui::current_theme() == gui::Theme::Dark;
  };
  prefer(true);
  open_and_check();
  EXPECT_EQ(gui::current_theme(), gui::Theme::Dark) << "the window opens in the system's theme";
  // The last reading: 0 at the start, or one made while the check ran.
  const double last = app().last_theme_check;
  prefer(false);
  EXPECT_TRUE(dark_at(last + 3.0)) << "3 s after the last reading: not yet";
  EXPECT_FALSE(dark_at(last + 3.05));
  prefer(true);
  EXPECT_FALSE(dark_at(last + 6.0));
  EXPECT_TRUE(dark_at(last + 6.1));
  app().theme_picked = true;
  prefer(false);
  EXPECT_TRUE(dark_at(last + 30.0)) << "a picked theme stays";
  app().theme_picked = false;
  EXPECT_FALSE(dark_at(last + 31.0));
}

// -- removals ------------------------------------------------------------------

TEST_F(WindowTest, ARemovalFillsItsRowsByPlanPositionAndItsEndStartsANewCheck) {
  const std::string expected = live_report(office_uninstaller, ProductFamily::Office);
  office_uninstaller(m_);
  open_and_check();
  const uint64_t free_before = m_.free_bytes('C');
  const size_t checks = threads.started();

  app().view = AppView::Confirm;
  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  EXPECT_TRUE(app().run_active());
  EXPECT_EQ(app().view, AppView::Main);
  EXPECT_EQ(app().run->plan, kInstalledPlan);
  ASSERT_TRUE(until([&] { return run_finished(); }));

  EXPECT_EQ(app().run->outcome, RunOutcome::Completed);
  EXPECT_EQ(app().run->plan, kInstalledPlan);
  for (const StepOutcome& row : app().run->outcomes) EXPECT_TRUE(row.has_value());
  EXPECT_EQ(app().run->current_step, kInstalledPlan.size() - 1);
  EXPECT_EQ(run_report(), expected);
  ASSERT_TRUE(app().run->freed.has_value());
  EXPECT_EQ(*app().run->freed, m_.free_bytes('C') - free_before);
  EXPECT_GT(*app().run->freed, 0u);

  // The run's end forgot the survey and the previews and checks again; the
  // finished run stays on screen.
  EXPECT_EQ(threads.started(), checks + 2);
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  window->settle();
  EXPECT_FALSE(app().survey->record(ProductFamily::Office).has_value());
  EXPECT_TRUE(app().run_finished());
  EXPECT_EQ(app().tiles[0]->plan, kGonePlan);
}

TEST_F(WindowTest, RowsFollowThePlanTheRemovalRunsWhenTheProductWentAwayAfterThePreview) {
  const auto gone = [](sim::Machine&) {
    delete_entry("O365ProPlusRetail - en-us");
    delete_entry("O365ProPlusRetail - uk-ua");
  };
  const std::string expected = live_report(gone, ProductFamily::Office);
  open_and_check();
  ASSERT_EQ(app().tiles[0]->plan, kInstalledPlan);
  gone(m_);  // uninstalled between the preview and "Yes, remove"

  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  EXPECT_EQ(app().run->plan, kInstalledPlan);
  ASSERT_TRUE(until([&] { return run_finished(); }));
  EXPECT_EQ(app().run->plan, kGonePlan);
  ASSERT_EQ(app().run->outcomes.size(), kGonePlan.size());
  for (const StepOutcome& row : app().run->outcomes) EXPECT_TRUE(row.has_value());
  // Each step's items stand under their own title, in the window and in the
  // copied report.
  EXPECT_EQ(run_report(), expected);
}

TEST_F(WindowTest, AStoppedWaitSendsNothingAfterTheUninstallStepAndLeavingItChecksAgain) {
  m_.add_program(kC2r, {.never_ends = true});
  open_and_check();
  threads.hold(true);
  const size_t removal = threads.started();
  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  app().run->cancel->store(true);  // "Stop waiting"
  threads.release(removal);
  ASSERT_TRUE(until([&] { return run_finished(); }));
  threads.wait_ended(removal);
  window->settle();

  const gui::RunState& run = *app().run;
  EXPECT_EQ(run.outcome, RunOutcome::StoppedWaiting);
  EXPECT_EQ(run.current_step, 1u) << "no later step started";
  EXPECT_TRUE(run.outcomes[0].has_value());
  ASSERT_TRUE(run.outcomes[1].has_value());
  for (size_t i = 2; i < run.outcomes.size(); ++i) EXPECT_FALSE(run.outcomes[i].has_value()) << i;

  // Leaving the result of a stopped wait checks the machine again (the check
  // that the run's end started is still held).
  const size_t checks = threads.started();
  gui::leave_run_view(app(), toolkit(), ProductFamily::Visio);
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().selected, ProductFamily::Visio);
  EXPECT_EQ(threads.started(), checks + 1);
  EXPECT_FALSE(app().survey.has_value());
}

TEST_F(WindowTest, FreedSpaceIsWhatTheVolumeGainedNeverBelowZeroAndUnknownWhenUnmeasured) {
  struct Case {
    const char* name;
    bool shrinks;
    bool unmeasurable;
  };
  for (const Case c : {Case{"shrinks", true, false}, Case{"unmeasurable", false, true}}) {
    SCOPED_TRACE(c.name);
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, "c2r365");
    testing::add_windows_fonts(machine);
    office_uninstaller(machine);
    // The uninstaller writes more than the run removes.
    if (c.shrinks) {
      machine.add_program_change(kC2r, 500, [&] { machine.set_drive('C', sys::file::drive_fixed, 1'000'000); });
    }
    if (c.unmeasurable) machine.add_fault({sim::Call::DiskFreeSpace, "", sys::err::access_denied});
    testing::WorkerThreads workers;
    gui::HeadlessWindow twin({});
    ASSERT_TRUE(twin.create(gui::create_app));
    AppState& state = static_cast<gui::Application*>(twin.app())->state();
    ASSERT_TRUE(twin.run_until([&] { return state.tiles[0].has_value(); }, 60.0));
    workers.wait_idle();
    ASSERT_TRUE(gui::start_removal(state, twin.core().repaint_handle()));
    ASSERT_TRUE(twin.run_until([&] { return state.run_finished(); }, 60.0));
    EXPECT_EQ(state.run->outcome, RunOutcome::Completed);
    if (c.shrinks) {
      EXPECT_EQ(state.run->freed, std::optional<uint64_t>(0));
    } else {
      EXPECT_FALSE(state.run->freed.has_value());
    }
  }
}

// -- the close guard -------------------------------------------------------------

TEST_F(WindowTest, ClosingDuringARunIsRefusedWithAToastForFiveSecondsAndWorksAfterIt) {
  struct Case {
    Language language;
    const char* toast;
    bool own_button;  // the frame's own close button, else the system's close
  };
  const Case cases[] = {{Language::English, "Please wait for it to finish", false},
                        {Language::Ukrainian, "Дочекайтеся завершення", true}};
  office_uninstaller(m_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    m_.clear_changes();
    open_and_check();
    set_language(c.language);
    window->frame();  // the buttons' ids are their labels in the language shown
    const auto close = [&] {
      if (c.own_button) {
        window->click(980, 17);
      } else {
        window->request_close();
      }
      window->settle();
    };
    threads.hold(true);
    const size_t removal = threads.started();
    ASSERT_TRUE(gui::start_removal(app(), toolkit()));
    threads.hold(false);
    const double asked = window->now();
    close();
    EXPECT_FALSE(window->closed());
    ASSERT_EQ(app().toast, std::optional<std::string>(c.toast));

    // Without any input the toast goes in the first frame after 5 seconds.
    ASSERT_TRUE(until([&] { return !app().toast.has_value(); }));
    EXPECT_GT(window->now() - asked, 5.0);
    EXPECT_LT(window->now() - asked, 5.3);
    EXPECT_FALSE(window->closed());

    threads.release(removal);
    ASSERT_TRUE(until([&] { return run_finished(); }));
    threads.wait_idle();
    close();
    EXPECT_TRUE(window->closed());
    EXPECT_FALSE(app().toast.has_value());
  }
}

TEST_F(WindowTest, EscapeLeavesTheAboutViewButNotARun) {
  open_and_check();
  app().view = AppView::About;
  threads.hold(true);
  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  app().view = AppView::About;
  window->key(Key::Escape);
  window->settle();
  EXPECT_EQ(app().view, AppView::About);
  app().run.reset();
  window->key(Key::Escape);
  window->settle();
  EXPECT_EQ(app().view, AppView::Main);
}

// -- closing, refused threads and failing bodies ----------------------------------

TEST_F(WindowTest, ClosingTheWindowDuringACheckEndsTheCheckAfterItsCurrentTarget) {
  // Every licence query fails (and is counted): only the dry runs query.
  m_.add_fault({sim::Call::ExecQuery, "", 0x80041010u});
  const auto queries = [&] {
    auto lock = sim::lock(m_.state());
    return m_.state().faults.at(0).fired;
  };
  threads.hold(true);
  open();
  window->request_close();
  window->settle();
  ASSERT_TRUE(window->closed());
  window.reset();  // the window is gone, and its channel's receiving end with it

  threads.release(0);
  threads.wait_ended(0);
  // The survey could not be delivered, and the thread went on; the first
  // preview could not be delivered either, and the thread ended there: the
  // Office dry run queried the licences, no other target ran (the Everything
  // dry run would have listed the scheduled tasks).
  EXPECT_GT(queries(), 0u);
  const uint32_t office_queries = queries();
  for (const sim::ChildRecord& child : m_.children()) EXPECT_EQ(child.program.find("schtasks"), std::string::npos);
  EXPECT_TRUE(changes().empty()) << changes().front();

  // For comparison, one Office dry run alone makes as many queries.
  const uint32_t before = queries();
  const MachineContext machine = build_machine_context();
  const SurveyResult survey = survey_products(machine);
  const std::atomic<bool> cancel{false};
  EngineContext ctx{{}, machine, survey, cancel, ProductFamily::Office, true, false};
  run_engine(ctx, nullptr, [](void*, EngineEvent) {});
  EXPECT_EQ(queries() - before, office_queries);
}

TEST_F(WindowTest, ThreadsTheSystemRefusesLeaveTheWindowAsItWasAndSayWhy) {
  threads.refuse("Resource temporarily unavailable");
  open();
  EXPECT_EQ(app().toast, std::optional<std::string>("The check could not be started: Resource temporarily unavailable"));
  window->settle();
  EXPECT_FALSE(app().survey.has_value());

  threads.refuse(std::nullopt);
  gui::reset_and_check(app(), toolkit());
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();

  // "Yes, remove" with a refused thread: back on the confirmation page with
  // no run, so that the tiles, Escape and closing work.
  set_language(Language::Ukrainian);
  threads.refuse("Resource temporarily unavailable");
  app().view = AppView::Confirm;
  app().step_list_state.open_row = 2;
  app().shredder_fraction = 0.5f;
  EXPECT_FALSE(gui::start_removal(app(), toolkit()));
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().view, AppView::Confirm);
  EXPECT_EQ(app().step_list_state.open_row, std::optional<size_t>(2));
  EXPECT_EQ(app().shredder_fraction, 0.5f);
  EXPECT_EQ(app().toast, std::optional<std::string>("Не вдалося почати видалення: Resource temporarily unavailable"));
  window->request_close();
  window->settle();
  EXPECT_TRUE(window->closed());
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(WindowTest, ABodyThatFailsEndsItsThreadOnlyAndTheRemovalStillEnds) {
  // The scheduled-task listing of the Everything preview and the uninstaller
  // of the removal both fail inside the machine.
  sim::ToolScript schtasks{.on_start = [](const std::vector<std::string>&) { throw std::runtime_error("broken"); }};
  m_.add_program("C:\\windows\\system32\\schtasks.exe", schtasks);
  m_.add_program(kC2r, {.on_start = [](const std::vector<std::string>&) { throw std::runtime_error("broken"); }});
  open();
  ASSERT_TRUE(until([&] { return app().tiles[2].has_value(); }));
  threads.wait_idle();
  window->settle();
  EXPECT_TRUE(app().tiles[0] && app().tiles[1] && app().survey);
  EXPECT_FALSE(app().tiles[3].has_value()) << "the check ended at its failing target";

  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  ASSERT_TRUE(until([&] { return run_finished(); }));
  const gui::RunState& run = *app().run;
  // Office's standard uninstall did not finish: Office is not removed.
  EXPECT_EQ(run.outcome, RunOutcome::UninstallerFailed);
  EXPECT_EQ(run.current_step, 1u);
  EXPECT_TRUE(run.outcomes[0].has_value());
  ASSERT_TRUE(run.outcomes[1].has_value());
  EXPECT_EQ(run.outcomes[1]->items,
            (std::vector<ReportItem>{{"internal error: the removal was cut short", "", ItemKind::Failed}}));
  for (size_t i = 2; i < run.outcomes.size(); ++i) EXPECT_FALSE(run.outcomes[i].has_value()) << i;
  threads.wait_idle();
  window->request_close();
  window->settle();
  EXPECT_TRUE(window->closed());
}

// -- messages that do not fit ------------------------------------------------------

TEST_F(WindowTest, MessagesThatDoNotFitTheStateAreDroppedAndAnyRunEndChecksAgain) {
  open_and_check();
  const size_t checks = threads.started();
  threads.hold(true);
  const gui::CheckResult office = *app().tiles[0];
  // A run's end without a run, a step of no run, a preview made with the
  // other settings choice.
  ASSERT_FALSE(app().sender.send(gui::StepEvent{{StepItems{}, 0}}));
  ASSERT_FALSE(app().sender.send(gui::TileResult{{kGonePlan, {}}, true, ProductFamily::Office}));
  ASSERT_FALSE(app().sender.send(gui::RunFinished{}));
  window->frame();
  EXPECT_EQ(threads.started(), checks + 1);
  EXPECT_FALSE(app().survey.has_value());
  EXPECT_FALSE(app().tiles[0].has_value());

  // In a run: a finished step outside the plan is dropped, a start moves the
  // current step, a plan of the removal that equals the rows keeps them.
  app().tiles[0] = office;
  ASSERT_TRUE(gui::start_removal(app(), toolkit()));
  StepItems items;
  items.items.push_back({"x", "", ItemKind::Normal});
  ASSERT_FALSE(app().sender.send(gui::StepEvent{{items, 0}}));
  ASSERT_FALSE(app().sender.send(gui::RunPlan{kInstalledPlan}));
  ASSERT_FALSE(app().sender.send(gui::StepEvent{{std::nullopt, 3}}));
  ASSERT_FALSE(app().sender.send(gui::StepEvent{{items, 6}}));
  window->frame();
  const gui::RunState& run = *app().run;
  EXPECT_EQ(run.current_step, 3u);
  EXPECT_EQ(run.outcomes[0], StepOutcome(items)) << "an equal plan keeps what the rows hold";
  for (size_t i = 1; i < run.outcomes.size(); ++i) EXPECT_FALSE(run.outcomes[i].has_value());
  EXPECT_TRUE(app().run_active());
}

// -- the resize zones ------------------------------------------------------------

TEST_F(WindowTest, TheResizeZonesWinTheHoverAndTheDragOverTheDragZoneAndTheWindowButtons) {
  using gui::ResizeDirection;
  struct Case {
    float x, y;
    const char* over;
    ImGuiMouseCursor cursor;
    ResizeDirection direction;
  };
  // The window is 1000 x 700.
  const Case cases[] = {
      {300, 2, "drag zone", ImGuiMouseCursor_ResizeNS, ResizeDirection::North},
      {980, 2, "close button", ImGuiMouseCursor_ResizeNS, ResizeDirection::North},
      {930, 3, "minimise button", ImGuiMouseCursor_ResizeNS, ResizeDirection::North},
      {998, 20, "close button", ImGuiMouseCursor_ResizeEW, ResizeDirection::East},
      {2, 30, "drag zone", ImGuiMouseCursor_ResizeEW, ResizeDirection::West},
      {500, 697, "the bottom edge", ImGuiMouseCursor_ResizeNS, ResizeDirection::South},
      {3, 693, "the bottom and left zones", ImGuiMouseCursor_ResizeNESW, ResizeDirection::SouthWest},
      {992, 698, "the bottom and right zones", ImGuiMouseCursor_ResizeNWSE, ResizeDirection::SouthEast},
  };
  open_and_check();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    window->move_to(c.x, c.y);
    window->frame();
    EXPECT_EQ(ImGui::GetMouseCursor(), c.cursor);
    window->press();
    const gui::WindowCommands pressed = window->frame();
    EXPECT_EQ(pressed.begin_resize, std::optional<ResizeDirection>(c.direction));
    EXPECT_FALSE(pressed.start_drag || pressed.minimise);
    window->release();
    window->settle();
    EXPECT_FALSE(window->closed());
  }
  // Away from the edges the drag zone and the close button act.
  window->move_to(300, 30);
  window->frame();
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Arrow);
  window->press();
  EXPECT_TRUE(window->frame().start_drag);
  window->release();
  window->click(980, 17);
  window->settle();
  EXPECT_TRUE(window->closed());
}

// -- what the frame paints itself ------------------------------------------------------

TEST_F(WindowTest, TheToastStandsCentredUnderTheMainPanelAndTheOutlineRunsAlongTheEdge) {
  open_and_check();
  gui::show_toast(app(), window->now(), "Report copied: paste it into an email or a document");
  window->frame();
  const std::vector<testing::DrawnText> texts = testing::drawn_texts();
  const testing::DrawnText* text = testing::find_text(texts, *app().toast);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->colour, gui::rgb(0xFFFFFF));
  EXPECT_NEAR(text->size, 13.0f, 0.001f);
  // The main panel spans x 332 to 980 of the 1000 x 700 window.
  EXPECT_NEAR((text->left + text->right) / 2, 656.0f, 0.5f);
  EXPECT_NEAR(text->centre_y(), 532.0f, 0.5f);
  const std::vector<ImDrawVert> shapes = testing::shape_vertices();
  // The toast's own shapes: around its line, right of the tiles and above
  // the main panel's bar (whose fill and dark buttons share its colours).
  std::vector<ImDrawVert> toast;
  for (const ImDrawVert& v : shapes) {
    if (v.pos.x > 332 && v.pos.x < 980 && v.pos.y > 500 && v.pos.y < 560) toast.push_back(v);
  }
  // The opaque vertices of an anti-aliased fill lie half a point inside it.
  const gui::Rect fill = testing::bounds(testing::of_colour(toast, gui::rgb(0x14171A))).expanded(0.5f);
  EXPECT_NEAR(fill.width(), text->right - text->left + 32, 0.3f);
  EXPECT_NEAR(fill.height(), text->size + 18, 0.3f);
  EXPECT_NEAR(fill.center().x, 656.0f, 0.5f);
  EXPECT_NEAR(fill.center().y, 532.0f, 0.5f);
  const gui::Rect border = testing::bounds(testing::of_colour(toast, gui::rgb(0x343A40)));
  EXPECT_NEAR(border.left, fill.left, 1.1f);
  EXPECT_NEAR(border.bottom, fill.bottom, 1.1f);
  const gui::Rect outline = testing::bounds(testing::of_colour(shapes, IM_COL32(0, 0, 0, 60)));
  EXPECT_NEAR(outline.left, 0.0f, 0.6f);
  EXPECT_NEAR(outline.top, 0.0f, 0.6f);
  EXPECT_NEAR(outline.right, 1000.0f, 0.6f);
  EXPECT_NEAR(outline.bottom, 700.0f, 0.6f);
  // While it is shown, a frame is due a quarter of a second later.
  ASSERT_TRUE(window->core().next_frame_time().has_value());
  EXPECT_NEAR(*window->core().next_frame_time() - window->now(), 0.25, 1e-6);
}

}  // namespace
}  // namespace zv
