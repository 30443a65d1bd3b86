// The window's views through the headless twin on the scenario machines,
// driven by the pointer on the controls the frame publishes: the road of one
// removal for every target (tile, "go", the confirmation with its cards and
// the running programs, "Yes, remove", progress, the result, the report),
// failed and stopped uninstallers, the restart request with the tool's exit
// codes, the idle page and the confirmation cards in their cases, the About
// view with its tabs, cards, links and full texts, the theme and language
// switches, and the clipboard failures. Nothing here sleeps.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app_window_fixture.h"
#include "engine/front_door.h"
#include "engine/report.h"
#include "gui/about/content.h"
#include "gui/app.h"
#include "gui/removal_start.h"
#include "gui/theme.h"
#include "gui/views/about_view.h"
#include "gui/views/main_view.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/workers.h"
#include "gui_test_app.h"
#include "os/sim/machine.h"
#include "os/sim/state.h"
#include "scenario.h"
#include "windows_fonts.h"

namespace zv {
namespace {

using gui::AppView;
using S = StepId;

constexpr const char* kC2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
constexpr const char* kShutdown = "C:\\windows\\system32\\shutdown.exe";
constexpr const char* kExplorer = "C:\\windows\\explorer.exe";
constexpr const char* kUserSid = "S-1-5-21-1000-1000-1000-1001";

// The machine (its Click-to-Run uninstaller comes with the scenario's
// uninstallers.txt) with Office programs open: Word twice, Excel, Visio,
// Project, and OneNote's helper, which names no application.
void open_programs(sim::Machine& m) {
  for (const char* exe : {"WINWORD.EXE", "EXCEL.EXE", "WINWORD.EXE", "VISIO.EXE", "WINPROJ.EXE", "ONENOTEM.EXE"}) {
    m.add_process({exe, 1, kUserSid, std::string("C:\\Program Files\\Microsoft Office\\root\\Office16\\") + exe});
  }
}

// The report of a live run of the target on a fresh copy of the scenario
// made ready the same way.
std::string live_report(std::string_view scenario, const std::function<void(sim::Machine&)>& prepare,
                        ProductFamily target) {
  sim::Machine machine;
  sim::SimInstall install(machine);
  testing::load_scenario(machine, scenario);
  prepare(machine);
  return run_with_report({.target = target, .dry_run = false}).text;
}

// Holds the removal thread inside the Microsoft uninstaller's wait (at its
// first look at the uninstaller) until the test opens it; opened when it goes,
// so that no thread is left waiting.
class UninstallerGate {
 public:
  void install(sim::Machine& m) {
    m.add_program_change(kC2r, 0, [this] {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return open_; });
    });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  ~UninstallerGate() { open(); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

class ViewsTest : public testing::AppWindowTest {
 protected:
  explicit ViewsTest(std::string_view scenario = "c2r365") : AppWindowTest(scenario) {}

  // The control the last frame published under this accessible name.
  std::optional<gui::AccessRecord> control(std::string_view name) {
    for (const gui::AccessRecord& r : window->access_records()) {
      if (r.name == name) return r;
    }
    return std::nullopt;
  }
  bool offers(std::string_view name) { return control(name).has_value(); }
  // A click on the control as a user makes it, and the frames it brings.
  void press(std::string_view name) {
    const std::optional<gui::AccessRecord> r = control(name);
    ASSERT_TRUE(r) << "no control named " << name;
    window->click(r->rect.center().x, r->rect.center().y);
    window->settle();
  }
  // The texts of the last frame.
  bool shows(std::string_view text) {
    for (const testing::DrawnText& t : testing::drawn_texts()) {
      if (t.text == text) return true;
    }
    return false;
  }
  bool shows_part(std::string_view text) {
    for (const testing::DrawnText& t : testing::drawn_texts()) {
      if (t.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void frame() { window->frame(); }
  // The frame itself must not read the machine while a test holds the
  // removal thread inside it: the theme is then the user's choice.
  void stop_following_the_theme() { app().theme_picked = true; }
  gui::RunState& run() { return *app().run; }
  const std::string& last_copy() {
    static const std::string kNone;
    return window->clipboard().empty() ? kNone : window->clipboard().back();
  }

  UninstallerGate gate;
};

// -- the road of one removal ---------------------------------------------------------

struct Road {
  ProductFamily family;
  const char* go;
  const char* confirm_title;
  std::vector<const char*> cards;
  const char* open_now;
  const char* progress;
  const char* done;
};

class RoadTest : public ViewsTest, public ::testing::WithParamInterface<Road> {
 protected:
  void road(const Road& r) {
    const bool single = r.family != ProductFamily::Everything;
    const std::string expected = live_report("c2r365", open_programs, r.family);
    open_programs(m_);
    if (single) gate.install(m_);
    open_and_check();

    // The tile and the idle page of the target.
    if (app().selected != r.family) press(gui::target_name(r.family));
    EXPECT_EQ(app().selected, r.family);
    EXPECT_TRUE(offers(r.go));
    EXPECT_TRUE(offers("Report"));
    EXPECT_TRUE(shows("Documents and mail are left alone"));

    // "go": the confirmation names the open programs of the target.
    press(r.go);
    EXPECT_EQ(app().view, AppView::Confirm);
    EXPECT_TRUE(shows(r.confirm_title));
    EXPECT_TRUE(shows("This cannot be undone."));
    EXPECT_TRUE(shows_part(std::string("Open now: ") + r.open_now + ". Save your documents"));
    for (const char* card : r.cards) EXPECT_TRUE(shows(card)) << card;
    size_t card_titles = 0;
    for (const char* title :
         {"Save your documents", "Have your key or account ready", "Explorer will restart", "A Microsoft window will open",
          "The product key will be removed", "Other programs stay", "The program is already gone", "And your settings"}) {
      card_titles += shows(title);
    }
    EXPECT_EQ(card_titles, r.cards.size());
    EXPECT_TRUE(offers("Cancel"));
    EXPECT_TRUE(changes().empty()) << changes().front();

    // "Yes, remove": the progress page, at first on the first step.
    stop_following_the_theme();
    threads.hold(true);
    const size_t removal = threads.started();
    press("Yes, remove");
    ASSERT_TRUE(app().run_active());
    EXPECT_EQ(app().view, AppView::Main);
    EXPECT_TRUE(shows(r.progress));
    EXPECT_TRUE(shows("Do not switch off the computer."));
    EXPECT_TRUE(shows("The shredder is running"));
    EXPECT_FALSE(offers("Stop waiting")) << "not while the programs are closed";
    EXPECT_FALSE(offers("Report")) << "no report while the run goes on";
    // Clicks on the tiles are not taken during the run.
    press(gui::target_name(ProductFamily::Visio));
    EXPECT_TRUE(app().run_active());
    threads.hold(false);
    threads.release(removal);

    if (single) {
      // The standard uninstall: "Stop waiting" is offered while it waits.
      ASSERT_TRUE(until([&] { return run().current_step == 1; }));
      frame();
      EXPECT_TRUE(offers("Stop waiting"));
      EXPECT_TRUE(shows("Confirm the removal in the Microsoft window and wait for it to finish."));
      EXPECT_TRUE(shows(step_title(S::StandardUninstall, r.family)));
      gate.open();
    }
    ASSERT_TRUE(until([&] { return run_finished(); }));
    frame();

    EXPECT_EQ(run().outcome, RunOutcome::Completed) << gui::report_text(app());
    EXPECT_TRUE(shows(r.done));
    EXPECT_TRUE(shows(gui::freed_text(run().freed)));
    EXPECT_TRUE(shows("Restart the computer before installing a new version."));
    EXPECT_TRUE(shows("Done"));
    EXPECT_TRUE(offers("Restart"));
    EXPECT_FALSE(offers("Stop waiting"));

    // "Report": the run's report, as the live run of the same machine has it.
    press("Report");
    EXPECT_EQ(last_copy(), expected);
    EXPECT_EQ(app().toast, std::optional<std::string>("Report copied: paste it into an email or a document"));
    EXPECT_NE(last_copy().substr(0, 3), "\xEF\xBB\xBF");

    // The run's end checked the machine again; the result stays until a tile
    // other than the selected one is chosen.
    ASSERT_TRUE(until([&] { return check_arrived(); }));
    threads.wait_idle();
    press(gui::target_name(r.family));
    EXPECT_TRUE(app().run.has_value());
    const ProductFamily other = r.family == ProductFamily::Office ? ProductFamily::Visio : ProductFamily::Office;
    press(gui::target_name(other));
    EXPECT_FALSE(app().run.has_value());
    EXPECT_EQ(app().selected, other);
  }
};

const std::vector<const char*> kProductCards = {"A Microsoft window will open", "The product key will be removed",
                                                "Other programs stay"};
const Road kRoads[] = {
    {ProductFamily::Office, "Remove Office", "Remove Office?", kProductCards, "Excel, Word", "Removing Office…",
     "Office is removed"},
    {ProductFamily::Visio, "Remove Visio", "Remove Visio?", kProductCards, "Visio", "Removing Visio…",
     "Visio is removed"},
    {ProductFamily::Project, "Remove Project", "Remove Project?", kProductCards, "Project", "Removing Project…",
     "Project is removed"},
    // The machine runs Windows 10: Explorer will restart.
    {ProductFamily::Everything, "Remove everything", "Remove the whole Office family?",
     {"Save your documents", "Have your key or account ready", "Explorer will restart"}, "Excel, Project, Visio, Word",
     "Removing everything…", "Office is removed"},
};

TEST_P(RoadTest, OfOneRemoval) { road(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Targets, RoadTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& param) {
                           return std::string(param.param.family == ProductFamily::Everything
                                                  ? "Everything"
                                                  : gui::target_name(param.param.family));
                         });

// -- failed and abandoned uninstallers --------------------------------------------------

TEST_F(ViewsTest, AFailedUninstallerOffersToRemoveEverything) {
  m_.add_program(kC2r, {});  // it quits and removes nothing
  open_and_check();
  press("Remove Office");
  press("Yes, remove");
  ASSERT_TRUE(until([&] { return run_finished(); }));
  frame();
  EXPECT_EQ(run().outcome, RunOutcome::UninstallerFailed);
  EXPECT_TRUE(shows("Office was not removed"));
  EXPECT_TRUE(shows("Other Office programs were not touched."));
  EXPECT_TRUE(shows_part("The Microsoft uninstaller failed. Office alone cannot be wiped by force"));
  EXPECT_TRUE(shows("The shredder has stopped"));
  EXPECT_TRUE(offers("Report"));
  EXPECT_FALSE(offers("Restart"));
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();

  press("Remove everything");
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().selected, ProductFamily::Everything);
  EXPECT_EQ(app().view, AppView::Main);
  EXPECT_TRUE(shows("Remove everything"));
  EXPECT_TRUE(offers("Remove everything"));
}

TEST_F(ViewsTest, AStoppedWaitOffersToCheckAgainAndItsReportMarksTheStepsThatDidNotRun) {
  m_.add_program(kC2r, {.never_ends = true});
  gate.install(m_);
  open_and_check();
  stop_following_the_theme();
  press("Remove Office");
  press("Yes, remove");
  ASSERT_TRUE(until([&] { return run().current_step == 1; }));
  frame();

  // What "Report" would copy while the run waits: a removal report, the
  // steps ahead not run.
  const std::string waiting = gui::report_text(app());
  EXPECT_TRUE(waiting.find("\r\nRemoval.\r\n") != std::string::npos) << waiting;
  EXPECT_TRUE(waiting.ends_with("== List of programs ==\r\n  not run\r\n")) << waiting;

  press("Stop waiting");
  EXPECT_TRUE(run().cancel->load());
  gate.open();
  ASSERT_TRUE(until([&] { return run_finished(); }));
  frame();
  EXPECT_EQ(run().outcome, RunOutcome::StoppedWaiting);
  EXPECT_TRUE(shows("Office was not removed"));
  EXPECT_TRUE(shows_part("You stopped waiting."));
  EXPECT_TRUE(shows("The shredder has stopped"));
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();

  press("Report");
  const std::string& report = last_copy();
  EXPECT_TRUE(report.find("\r\nRemoval.\r\n") != std::string::npos);
  EXPECT_TRUE(report.find("stopped waiting") != std::string::npos);
  for (const char* step : {"Keys and licences", "File associations", "Shortcuts", "List of programs"}) {
    EXPECT_TRUE(report.find(std::string("== ") + step + " ==\r\n  not run\r\n") != std::string::npos) << step;
  }

  const size_t checks = threads.started();
  press("Check again");
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().selected, ProductFamily::Office);
  EXPECT_EQ(threads.started(), checks + 1) << "the machine is checked again";
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
}

// -- the restart ----------------------------------------------------------------------

// A finished run of Office on the page, as a removal leaves it.
void finished_run(gui::AppState& app, RunOutcome outcome, std::optional<uint64_t> freed = std::nullopt) {
  gui::RunState run;
  run.plan = app.tiles[0]->plan;
  run.outcomes.assign(app.tiles[0]->step_items.begin(), app.tiles[0]->step_items.end());
  run.cancel = std::make_shared<std::atomic<bool>>(false);
  run.target = ProductFamily::Office;
  run.outcome = outcome;
  run.freed = freed;
  app.run = std::move(run);
}

TEST_F(ViewsTest, RestartAndItsCancellationFollowTheToolsExitCode) {
  struct Case {
    const char* name;
    std::optional<sim::ToolScript> tool;  // none: no shutdown.exe
    bool flips;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"exit code 0", sim::ToolScript{.exit_code = 0}, true},
      {"exit code 1190", sim::ToolScript{.exit_code = 1190}, false},
      {"hangs past 10 s", sim::ToolScript{.never_ends = true}, false},
  };
  open_and_check();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tool) m_.add_program(kShutdown, *c.tool);
    const size_t children = m_.children().size();
    finished_run(app(), RunOutcome::Completed);
    frame();
    EXPECT_TRUE(shows("Done"));

    press("Restart");
    ASSERT_TRUE(until([&] { return !run().restart_running; }));
    threads.wait_idle();
    window->settle();
    EXPECT_EQ(run().restart_pending, c.flips);
    if (c.tool) {
      ASSERT_EQ(m_.children().size(), children + 1);
      EXPECT_EQ(m_.children().back().command_line, "\"C:\\windows\\System32\\shutdown.exe\" /r /t 30");
      EXPECT_TRUE(m_.children().back().stdin_null && m_.children().back().output_null);
      EXPECT_EQ(m_.children().back().terminated, c.tool->never_ends) << "ended at the time-out";
    }
    EXPECT_EQ(shows("Restarting in 30 seconds"), c.flips);
    EXPECT_EQ(offers("Cancel restart"), c.flips);
    EXPECT_EQ(offers("Restart"), !c.flips);
    EXPECT_FALSE(app().toast.has_value()) << "a failed request shows nothing";
    if (c.flips) {
      press("Cancel restart");
      ASSERT_TRUE(until([&] { return !run().restart_running; }));
      threads.wait_idle();
      window->settle();
      EXPECT_FALSE(run().restart_pending);
      EXPECT_EQ(m_.children().back().command_line, "\"C:\\windows\\System32\\shutdown.exe\" /a");
      EXPECT_TRUE(shows("Done"));
      EXPECT_TRUE(offers("Restart"));
    }
  }
}

TEST_F(ViewsTest, TheWindowDrawsOnWhileShutdownRunsAndAnAnswerForARunNoLongerShownChangesNothing) {
  m_.add_program(kShutdown, {});
  open_and_check();
  finished_run(app(), RunOutcome::Completed);
  frame();
  threads.hold(true);
  const size_t tool = threads.started();
  press("Restart");
  EXPECT_TRUE(run().restart_running);
  // A second press while the first is under way asks nothing more.
  press("Restart");
  EXPECT_EQ(threads.started(), tool + 1);
  const int frames = window->frames_run();
  frame();
  EXPECT_EQ(window->frames_run(), frames + 1) << "the window goes on drawing";

  // The user leaves the result and a new result is shown before the tool ends.
  gui::leave_run_view(app(), toolkit(), ProductFamily::Visio);
  finished_run(app(), RunOutcome::Completed);
  threads.release(tool);
  threads.wait_ended(tool);
  window->settle();
  EXPECT_FALSE(run().restart_pending) << "the answer belongs to the run that asked";
  EXPECT_FALSE(run().restart_running);
}

// -- the report copy ---------------------------------------------------------------

TEST_F(ViewsTest, TheIdlePagesReportIsTheCheckOnlyReportOfTheSelectedPreview) {
  open_and_check();
  for (ProductFamily family : {ProductFamily::Office, ProductFamily::Everything}) {
    app().selected = family;
    frame();
    press("Report");
    EXPECT_EQ(last_copy(), run_with_report({.target = family, .dry_run = true}).text);
    EXPECT_TRUE(last_copy().find("\r\nCheck only: nothing was removed; below is what would be.\r\n") != std::string::npos);
  }
  // Without the preview there is nothing to report.
  app().tiles[3].reset();
  EXPECT_EQ(gui::report_text(app()), "");
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(ViewsTest, ACopyThatDoesNotReachTheClipboardSaysSo) {
  open_and_check();
  window->set_clipboard_fails(true);
  press("Report");
  EXPECT_EQ(app().toast, std::optional<std::string>("Could not copy to the clipboard"));
  press("About");
  press("Licence");
  press("Full text");
  press("Copy");
  EXPECT_EQ(app().toast, std::optional<std::string>("Could not copy to the clipboard"));
  set_language(Language::Ukrainian);
  frame();
  press("Копіювати");
  EXPECT_EQ(app().toast, std::optional<std::string>("Не вдалося скопіювати в буфер обміну"));
  EXPECT_TRUE(window->clipboard().empty());

  window->set_clipboard_fails(false);
  press("Копіювати");
  EXPECT_EQ(app().toast, std::optional<std::string>("Скопійовано"));
  EXPECT_EQ(last_copy(), gui::about::licence_text(Language::Ukrainian));
}

// -- the idle page -------------------------------------------------------------------

// A preview whose items are notes and kept ones only: it finds nothing.
gui::CheckResult nothing_found() {
  return {{S::ListOfPrograms, S::KeysAndLicences},
          {StepItems{{{"a note", "", ItemKind::Note}, {"HKCR\\.docx", "key", ItemKind::Kept}}, 0}, StepItems{}}};
}

TEST_F(ViewsTest, TheIdlePageInEachOfItsCases) {
  open_and_check();
  const gui::CheckResult office = *app().tiles[0];
  const SurveyResult survey = *app().survey;
  struct Case {
    const char* name;
    std::function<void(gui::AppState&)> set;
    const char* title;
    const char* paragraph;  // a part of it
    std::vector<const char*> buttons;
    const char* settings_box;  // none: no box
    const char* status;
  };
  constexpr const char* kBox = "Also remove my Office settings";
  const Case cases[] = {
      {"installed", [](gui::AppState&) {}, "365 Apps for enterprise", "Word, Excel, PowerPoint, Outlook",
       {"Remove Office", "Report"}, kBox, "Documents and mail are left alone"},
      {"installed, its preview not yet in", [](gui::AppState& a) { a.tiles[0].reset(); }, "365 Apps for enterprise",
       "Word, Excel", {}, nullptr, "Documents and mail are left alone"},
      {"leftovers, other families installed", [](gui::AppState& a) { a.survey->records[0].reset(); },
       "Office leftovers", "The program is gone, but Windows still remembers it.", {"Clear leftovers", "Report"}, kBox,
       "Documents and mail are left alone"},
      {"leftovers, nothing installed", [](gui::AppState& a) { a.survey = SurveyResult{}; }, "Office leftovers",
       "\"Everything\" also clears the shared folders.", {"Clear leftovers", "Report"}, kBox,
       "Documents and mail are left alone"},
      {"nothing", [](gui::AppState& a) {
         a.survey = SurveyResult{};
         a.tiles[0] = nothing_found();
       },
       "Office is not installed", "No leftovers either. Nothing to remove.", {"Check again"}, nullptr,
       "The shredder is empty"},
      {"checking", [](gui::AppState& a) { a.survey.reset(); }, "Office",
       "Looking for programs, keys, registry entries and file associations…", {}, nullptr,
       "Documents and mail are left alone"},
      {"everything installed", [](gui::AppState& a) { a.selected = ProductFamily::Everything; }, "Remove everything",
       "Office, Visio and Project by force", {"Remove everything", "Report"},
       "Also remove my Office settings (mail profiles, AutoCorrect, sign-in)", "Documents and mail are left alone"},
      {"everything, nothing found", [](gui::AppState& a) {
         a.selected = ProductFamily::Everything;
         a.survey = SurveyResult{};
         a.tiles[3] = nothing_found();
       },
       "No Office here", "Neither programs nor leftovers. Nothing to remove.", {"Check again"}, nullptr,
       "The shredder is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().survey = survey;
    app().tiles = {};
    app().tiles[0] = office;
    app().tiles[3] = office;
    app().selected = ProductFamily::Office;
    c.set(app());
    frame();
    EXPECT_TRUE(shows(c.title));
    EXPECT_TRUE(shows_part(c.paragraph));
    EXPECT_TRUE(shows(c.status));
    std::vector<std::string> buttons;
    for (const char* b : {"Remove Office", "Remove everything", "Clear leftovers", "Report", "Check again"}) {
      if (offers(b)) buttons.emplace_back(b);
    }
    EXPECT_EQ(buttons, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
    EXPECT_EQ(offers(kBox) || offers("Also remove my Office settings (mail profiles, AutoCorrect, sign-in)"),
              c.settings_box != nullptr);
    if (c.settings_box) {
      EXPECT_TRUE(offers(c.settings_box));
    }
  }
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(ViewsTest, TheSettingsBoxDropsThePreviewsAndTheNewOnesRemoveTheUsersSettings) {
  open_and_check();
  const size_t checks = threads.started();
  threads.hold(true);
  press("Also remove my Office settings");
  EXPECT_TRUE(app().user_settings);
  EXPECT_EQ(threads.started(), checks + 1);
  for (const auto& tile : app().tiles) EXPECT_FALSE(tile.has_value());
  EXPECT_TRUE(app().survey.has_value()) << "the survey stays";
  window->frame();
  EXPECT_FALSE(offers("Remove Office")) << "the installed family waits for its preview";
  threads.hold(false);
  threads.release(checks);
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  EXPECT_EQ(app().tiles[0]->plan.back(), S::ProductSettings);
  EXPECT_TRUE(changes().empty()) << changes().front();
}

// -- the confirmation page -----------------------------------------------------------

TEST(OpenPrograms, RunningProgramsOfTheChosenFamiliesByNameSortedAndEachOnce) {
  const std::vector<ProcessEntry> processes = {{"winword", 10}, {"excel", 11}, {"winword", 12}, {"onenotem", 13},
                                               {"groove", 14},  {"visio", 15}, {"winproj", 16}, {"WINWORD", 17}};
  using V = std::vector<std::string_view>;
  EXPECT_EQ(gui::open_program_names(processes, ProductFamily::Office), (V{"Excel", "Word"}));
  EXPECT_EQ(gui::open_program_names(processes, ProductFamily::Visio), (V{"Visio"}));
  EXPECT_EQ(gui::open_program_names(processes, ProductFamily::Everything), (V{"Excel", "Project", "Visio", "Word"}));
  EXPECT_EQ(gui::open_program_names({}, ProductFamily::Office), V{});
}

TEST_F(ViewsTest, AFailedProcessSnapshotLeavesTheNoticeOut) {
  open_programs(m_);
  m_.add_fault({sim::Call::CreateSnapshot, "", sys::err::access_denied});
  open_and_check();
  press("Remove Office");
  EXPECT_EQ(app().view, AppView::Confirm);
  EXPECT_TRUE(app().open_programs.empty());
  EXPECT_FALSE(shows_part("Open now:"));
  press("Cancel");
  EXPECT_EQ(app().view, AppView::Main);
}

TEST_F(ViewsTest, TheConfirmationCardsFollowTheTargetTheMachineAndTheSettingsBox) {
  open_and_check();
  const SurveyResult survey = *app().survey;
  const std::string label = app().windows_label;
  struct Case {
    const char* name;
    std::function<void(gui::AppState&)> set;
    const char* title;
    std::vector<const char*> cards;
  };
  const Case cases[] = {
      {"Everything on Windows 10", [](gui::AppState& a) { a.selected = ProductFamily::Everything; },
       "Remove the whole Office family?", {"Save your documents", "Have your key or account ready", "Explorer will restart"}},
      {"Everything on Windows 10 with the settings", [](gui::AppState& a) {
         a.selected = ProductFamily::Everything;
         a.user_settings = true;
       },
       "Remove the whole Office family?",
       {"Save your documents", "Have your key or account ready", "Explorer will restart", "And your settings"}},
      {"Everything on Windows 11", [](gui::AppState& a) {
         a.selected = ProductFamily::Everything;
         a.windows_label = "Windows 11 23H2 (22631)";
       },
       "Remove the whole Office family?", {"Save your documents", "Have your key or account ready"}},
      {"Everything on Windows 11 with the settings", [](gui::AppState& a) {
         a.selected = ProductFamily::Everything;
         a.windows_label = "Windows 11 23H2 (22631)";
         a.user_settings = true;
       },
       "Remove the whole Office family?", {"Save your documents", "Have your key or account ready", "And your settings"}},
      {"one installed family beside others", [](gui::AppState&) {}, "Remove Office?",
       {"A Microsoft window will open", "The product key will be removed", "Other programs stay"}},
      {"the only installed family", [](gui::AppState& a) {
         a.survey->records[1].reset();
         a.survey->records[2].reset();
       },
       "Remove Office?", {"A Microsoft window will open", "The product key will be removed"}},
      {"gone with leftovers", [](gui::AppState& a) { a.survey->records[0].reset(); }, "Clear Office leftovers?",
       {"The program is already gone"}},
      {"gone without Normal items", [](gui::AppState& a) {
         a.survey->records[0].reset();
         a.tiles[0] = nothing_found();
       },
       "Remove Office?", {"The program is already gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().survey = survey;
    app().windows_label = label;
    app().user_settings = false;
    app().selected = ProductFamily::Office;
    c.set(app());
    app().view = AppView::Confirm;
    const std::vector<gui::ConfirmCard> cards = gui::confirmation_cards(app());
    EXPECT_EQ(gui::confirmation_title(app()), c.title);
    ASSERT_EQ(cards.size(), c.cards.size());
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].title, c.cards[i]);
    window->frame();
    EXPECT_TRUE(shows(c.title));
    for (const char* card : c.cards) EXPECT_TRUE(shows(card)) << card;
  }
  // Click-to-Run and MSI uninstallers are announced differently.
  app().survey = survey;
  app().selected = ProductFamily::Office;
  EXPECT_EQ(gui::confirmation_cards(app())[0].text,
            "Confirm the removal there. It may ask you to close other Office programs too.");
  app().survey->records[0]->click_to_run = false;
  EXPECT_EQ(gui::confirmation_cards(app())[0].text, "Confirm the removal there and wait for it to finish.");
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST(ConfirmationCards, FourCardsOnAShortWindowShareItsHeight) {
  EXPECT_FLOAT_EQ(gui::confirmation_card_height(400, 4), 76);
  EXPECT_FLOAT_EQ(gui::confirmation_card_height(300, 4), 65);
  EXPECT_FLOAT_EQ(gui::confirmation_card_height(300, 2), 76);
}

TEST_F(ViewsTest, YesBeforeThePreviewHasArrivedDoesNothing) {
  open_and_check();
  press("Remove Office");
  app().tiles[0].reset();
  const size_t threads_before = threads.started();
  press("Yes, remove");
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().view, AppView::Confirm);
  EXPECT_EQ(threads.started(), threads_before);
  EXPECT_TRUE(changes().empty()) << changes().front();
}

// -- results -------------------------------------------------------------------------

TEST(FreedText, MoreThanFiftyMebibytesIsTold) {
  set_language(Language::English);
  EXPECT_EQ(gui::freed_text(52'428'800), "No leftovers remain.");
  EXPECT_EQ(gui::freed_text(52'428'801), "Freed 50 MB");
  EXPECT_EQ(gui::freed_text(std::nullopt), "No leftovers remain.");
  set_language(Language::Ukrainian);
  EXPECT_EQ(gui::freed_text(52'428'801), "Звільнено 50 МБ");
  EXPECT_EQ(gui::freed_text(52'428'800), "Залишків немає.");
  set_language(Language::English);
}

TEST_F(ViewsTest, TheResultPageByOutcomeAndFailuresAndItsLanguage) {
  open_and_check();
  finished_run(app(), RunOutcome::Completed, 52'428'801);
  frame();
  EXPECT_TRUE(shows("Office is removed"));
  EXPECT_TRUE(shows("Freed 50 MB"));

  // Three failures over two steps: the warning card with the count, no
  // separate restart advice, and the restart still offered.
  for (size_t i : {size_t{2}, size_t{3}, size_t{3}}) {
    run().outcomes[i]->items.push_back({"HKLM\\X — Access is denied. (os error 5)", "key", ItemKind::Failed});
  }
  frame();
  EXPECT_TRUE(shows_part("Some items resisted: 3. Restart and run this again"));
  EXPECT_FALSE(shows("Restart the computer before installing a new version."));
  EXPECT_TRUE(offers("Restart"));
  EXPECT_TRUE(offers("Report"));

  // The language switched on the result: every text follows; the copied
  // report has the new language's fixed lines and the labels as recorded.
  press("Language: switch to Ukrainian");
  EXPECT_EQ(current_language(), Language::Ukrainian);
  EXPECT_TRUE(shows("Office видалено"));
  EXPECT_TRUE(shows("Звільнено 50 МБ"));
  EXPECT_TRUE(offers("Перезавантажити"));
  press("Звіт");
  EXPECT_TRUE(last_copy().find("\r\nВидалення.\r\n") != std::string::npos) << last_copy();
  EXPECT_TRUE(last_copy().find("[!] key: HKLM\\X") != std::string::npos);
  EXPECT_EQ(app().toast, std::optional<std::string>("Звіт скопійовано: вставте його в лист чи документ"));

  // The Everything run's title.
  set_language(Language::English);
  run().target = ProductFamily::Everything;
  frame();
  EXPECT_TRUE(shows("Office is removed"));
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(ViewsTest, StopWaitingOnlyWhileTheStandardUninstallRuns) {
  open_and_check();
  finished_run(app(), RunOutcome::Completed);
  run().outcome.reset();
  for (size_t step = 0; step < run().plan.size(); ++step) {
    run().current_step = step;
    frame();
    EXPECT_EQ(offers("Stop waiting"), run().plan[step] == S::StandardUninstall) << step;
    EXPECT_FALSE(offers("Report"));
    EXPECT_TRUE(shows("The shredder is running"));
  }
}

// -- the shredder ----------------------------------------------------------------------

TEST(Shredder, StripsFitTheWidthInThirteenPointStrips) {
  EXPECT_EQ(gui::strip_count(12.9f), 0);
  EXPECT_EQ(gui::strip_count(13), 1);
  EXPECT_EQ(gui::strip_count(648), 49);
  EXPECT_EQ(gui::strip_count(-5), 0);
}

TEST_F(ViewsTest, TheStripsGrowWithTheFinishedStepsAndGoWhenTheResultIsLeft) {
  open_and_check();
  const auto strips = [] {
    return testing::of_colour(testing::shape_vertices(), gui::rgb(0xF3C3C9)).size();
  };
  const auto run_for = [&](double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      window->advance(1.0 / 60);
      frame();
    }
  };
  finished_run(app(), RunOutcome::Completed);
  run().outcome.reset();
  for (size_t i = 3; i < run().outcomes.size(); ++i) run().outcomes[i].reset();
  EXPECT_FLOAT_EQ(gui::shredder_target(app()), 0.5f);
  run_for(2.0);
  EXPECT_NEAR(app().shredder_fraction, 0.5f, 0.01f);
  EXPECT_GT(strips(), 0u);
  // The bar has slid up by 92: the status line stands on its new centre.
  const std::vector<testing::DrawnText> running = testing::drawn_texts();
  const testing::DrawnText* status = testing::find_text(running, "The shredder is running");
  ASSERT_NE(status, nullptr);
  EXPECT_NEAR(status->centre_y(), 626 - 92 - 32, 1.0f);

  run().outcome = RunOutcome::Completed;
  EXPECT_FLOAT_EQ(gui::shredder_target(app()), 1.0f);
  run_for(2.0);
  EXPECT_NEAR(app().shredder_fraction, 1.0f, 0.01f);

  press("Visio");
  EXPECT_FALSE(app().run.has_value());
  EXPECT_EQ(app().shredder_fraction, 0.0f);
  EXPECT_EQ(strips(), 0u) << "no strips below 0.005";
  run_for(0.5);
  const std::vector<testing::DrawnText> idle_texts = testing::drawn_texts();
  const testing::DrawnText* idle = testing::find_text(idle_texts, "Documents and mail are left alone");
  ASSERT_NE(idle, nullptr);
  EXPECT_NEAR(idle->centre_y(), 626 - 32, 1.0f) << "the bar is back in";
}

// -- the About view and the footer ------------------------------------------------------

TEST_F(ViewsTest, TheAboutViewsTabsCardsAndButtons) {
  open_and_check();
  press("About");
  EXPECT_EQ(app().view, AppView::About);
  EXPECT_EQ(app().about_tab, gui::AboutTab::Maker);
  EXPECT_TRUE(shows("Version 2.0.0"));
  EXPECT_TRUE(shows("Sends nothing to the internet"));
  for (const char* text : {"Developer", "Publisher", "Contact", "Program page", "Price", "Free", "File signature",
                           "Halvenmark certificate", "zarvelin@halvenmark.example", "halvenmark.example/zarvelin"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  EXPECT_FALSE(offers("Full text")) << "the Maker tab has no full text";
  // No tile is selected in the About views: the selected family's tile leads back.
  press("Office");
  EXPECT_EQ(app().view, AppView::Main);
  press("About");

  press("Licence");
  EXPECT_EQ(app().about_tab, gui::AboutTab::Licence);
  for (const gui::about::LicenceCard& card : gui::about::licence_cards()) EXPECT_TRUE(shows(card.title_en));
  press("Full text");
  EXPECT_EQ(app().view, AppView::AboutFullText);
  EXPECT_TRUE(offers("Copy"));
  press("Copy");
  EXPECT_EQ(last_copy(), gui::about::licence_text(Language::English));
  EXPECT_EQ(app().toast, std::optional<std::string>("Copied"));
  // The language switched while the licence is shown: the other licence at once.
  press("Language: switch to Ukrainian");
  press("Копіювати");
  EXPECT_EQ(last_copy(), gui::about::licence_text(Language::Ukrainian));
  press("Мова: перемкнути на English");
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();

  press("Components");
  EXPECT_EQ(app().view, AppView::About) << "a tab click shows the cards";
  for (const char* text : {"Window", "Dear ImGui", "Drawing", "Direct3D 12", "Access to Windows", "Win32 API", "Registry",
                           "Windows registry API", "All in one file", "Nothing to install or download"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  press("Full text");
  press("Copy");
  EXPECT_EQ(last_copy(), gui::about::notices_text());

  // AboutFullText on the Maker tab shows the Maker cards.
  app().about_tab = gui::AboutTab::Maker;
  frame();
  EXPECT_TRUE(shows("Developer"));
  EXPECT_FALSE(offers("Copy"));
  app().about_tab = gui::AboutTab::Components;
  frame();
  press("Back");
  EXPECT_EQ(app().view, AppView::About);
  press("Back");
  EXPECT_EQ(app().view, AppView::Main);
  press("About");
  press("About");
  EXPECT_EQ(app().view, AppView::Main) << "the footer's button closes it again";
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST(AboutCards, NarrowCardsTwoToARowAndAWideCardOnARowOfItsOwn) {
  set_language(Language::English);
  const gui::Rect content{352, 204, 960, 504};
  const std::vector<gui::Rect> components = gui::about_card_rects(gui::about_cards(gui::AboutTab::Components), content);
  ASSERT_EQ(components.size(), 5u);
  const float ch = (300.0f - 24) / 3;
  EXPECT_FLOAT_EQ(components[0].height(), ch);
  EXPECT_EQ(components[1].top, components[0].top);
  EXPECT_FLOAT_EQ(components[1].left, 352 + 298 + 12);
  EXPECT_FLOAT_EQ(components[2].top, 204 + ch + 12);
  EXPECT_EQ(components[3].top, components[2].top);
  EXPECT_FLOAT_EQ(components[4].top, 204 + 2 * (ch + 12));
  EXPECT_FLOAT_EQ(components[4].width(), 608);
  const std::vector<gui::Rect> maker = gui::about_card_rects(gui::about_cards(gui::AboutTab::Maker), content);
  ASSERT_EQ(maker.size(), 6u);
  EXPECT_EQ(maker[4].top, maker[5].top);
  EXPECT_FLOAT_EQ(maker[4].top, 204 + 2 * (ch + 12));
  // A tall area: the cards stay 104 high.
  const gui::Rect tall{0, 0, 600, 1000};
  for (const gui::Rect& r : gui::about_card_rects(gui::about_cards(gui::AboutTab::Licence), tall)) {
    EXPECT_FLOAT_EQ(r.height(), 104);
    EXPECT_FLOAT_EQ(r.width(), 600);
  }
}

TEST_F(ViewsTest, ACardWithALinkOpensItThroughExplorerAndAFailureIsIgnored) {
  open_and_check();
  press("About");
  const size_t handles = m_.open_handles();
  press("Halvenmark");
  ASSERT_FALSE(m_.children().empty());
  const sim::ChildRecord& explorer = m_.children().back();
  EXPECT_EQ(explorer.program, kExplorer);
  EXPECT_EQ(explorer.command_line, "\"C:\\windows\\explorer.exe\" https://halvenmark.example/");
  EXPECT_TRUE(m_.started_with_window(explorer.pid));
  EXPECT_EQ(m_.open_handles(), handles) << "nothing is kept open or waited for";
  press("zarvelin@halvenmark.example");
  EXPECT_EQ(m_.children().back().command_line, "\"C:\\windows\\explorer.exe\" mailto:zarvelin@halvenmark.example");
  set_language(Language::Ukrainian);
  frame();
  press("halvenmark.example/zarvelin");
  EXPECT_EQ(m_.children().back().command_line, "\"C:\\windows\\explorer.exe\" https://halvenmark.example/uk/zarvelin/");

  // Without SystemRoot Explorer comes from C:\Windows; a start that fails
  // shows nothing.
  m_.unset_env("SystemRoot");
  m_.add_fault({sim::Call::CreateProcess, "C:\\Windows\\explorer.exe", sys::err::access_denied});
  const size_t children = m_.children().size();
  press("halvenmark.example/zarvelin");
  EXPECT_EQ(m_.children().size(), children);
  EXPECT_FALSE(app().toast.has_value());
  auto lock = sim::lock(m_.state());
  EXPECT_EQ(m_.state().faults.back().fired, 1u);
}

TEST_F(ViewsTest, TheThemeButtonPicksTheOtherThemeForGood) {
  m_.set_dword(sim::Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
               "AppsUseLightTheme", 1);
  open_and_check();
  EXPECT_EQ(gui::current_theme(), gui::Theme::Light);
  EXPECT_TRUE(shows("Light"));
  const gui::CheckResult office = *app().tiles[0];
  press("Switch theme");
  EXPECT_TRUE(app().theme_picked);
  EXPECT_EQ(gui::current_theme(), gui::Theme::Dark);
  frame();
  EXPECT_TRUE(shows("Dark"));
  // The system's preference no longer counts; the previews are untouched.
  window->advance(10);
  frame();
  EXPECT_EQ(gui::current_theme(), gui::Theme::Dark);
  EXPECT_EQ(app().tiles[0]->plan, office.plan);
  EXPECT_EQ(app().tiles[0]->step_items, office.step_items);
  press("Switch theme");
  EXPECT_EQ(gui::current_theme(), gui::Theme::Light);
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(ViewsTest, TheLanguageButtonRedoesThePreviewsOnlyWithoutARunAndAfterTheFirstSurvey) {
  threads.hold(true);
  open();
  window->frame();
  // Before the first survey only the language changes.
  press("Language: switch to Ukrainian");
  EXPECT_EQ(current_language(), Language::Ukrainian);
  EXPECT_EQ(threads.started(), 1u);
  press("Мова: перемкнути на English");
  threads.hold(false);
  threads.release(0);
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  window->settle();
  const auto uninstaller_label = [&] { return app().tiles[0]->step_items[1].items.at(0).label; };
  EXPECT_EQ(uninstaller_label(), "Microsoft uninstaller");

  // With a survey: the four previews are dropped and made again in Ukrainian.
  threads.hold(true);
  const size_t check = threads.started();
  press("Language: switch to Ukrainian");
  EXPECT_EQ(threads.started(), check + 1);
  for (const auto& tile : app().tiles) EXPECT_FALSE(tile.has_value());
  EXPECT_FALSE(offers("Видалити Office")) << "the installed family waits for its new preview";
  threads.hold(false);
  threads.release(check);
  ASSERT_TRUE(until([&] { return check_arrived(); }));
  threads.wait_idle();
  EXPECT_EQ(uninstaller_label(), "засіб Microsoft");

  // During a run only the texts change.
  finished_run(app(), RunOutcome::Completed);
  run().outcome.reset();
  const size_t during = threads.started();
  frame();
  press("Мова: перемкнути на English");
  EXPECT_EQ(current_language(), Language::English);
  EXPECT_EQ(threads.started(), during);
  EXPECT_TRUE(app().tiles[0].has_value());
  EXPECT_TRUE(changes().empty()) << changes().front();
}

TEST_F(ViewsTest, TheFooterButtonsStandFromTheRightWithTheirLabels) {
  open_and_check();
  const std::optional<gui::AccessRecord> about = control("About");
  const std::optional<gui::AccessRecord> theme = control("Switch theme");
  const std::optional<gui::AccessRecord> lang = control("Language: switch to Ukrainian");
  ASSERT_TRUE(about && theme && lang);
  EXPECT_FLOAT_EQ(about->rect.right, 980);
  EXPECT_FLOAT_EQ(theme->rect.right, about->rect.left - 22);
  EXPECT_FLOAT_EQ(lang->rect.right, theme->rect.left - 22);
  for (const auto& r : {*about, *theme, *lang}) {
    EXPECT_FLOAT_EQ(r.rect.top, 641);
    EXPECT_FLOAT_EQ(r.rect.bottom, 685);
  }
  const std::vector<testing::DrawnText> texts = testing::drawn_texts();
  const testing::DrawnText* version = testing::find_text(texts, "Version 2.0.0");
  const testing::DrawnText* ownership = testing::find_text(texts, gui::about::kOwnership);
  const testing::DrawnText* english = testing::find_text(texts, "English");
  ASSERT_TRUE(version && ownership && english);
  EXPECT_NEAR(version->left, 20, 1);
  EXPECT_NEAR(version->centre_y(), 663, 1);
  EXPECT_NEAR(ownership->left, version->right + 18, 1);
  EXPECT_NEAR(english->right, lang->rect.right, 1);
  EXPECT_NEAR(english->left, lang->rect.left + 48, 1);
}

// -- the full texts ---------------------------------------------------------------------

TEST(NoticeLines, SplitAtLineFeedsWithoutTheCarriageReturnsAndNoEmptyLastLine) {
  std::vector<std::string> lines;
  const auto all = [&](std::string_view text) {
    lines.clear();
    return gui::notice_lines(text, 0, 100, [&](size_t, std::string_view line) { lines.emplace_back(line); });
  };
  EXPECT_EQ(all("one\r\ntwo\r\n"), 2u);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(all("a\r\r\n\nb"), 3u);
  EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "", "b"})) << "only one CR before the LF goes";
  EXPECT_EQ(all(""), 0u);
  EXPECT_EQ(all("\n"), 1u);
  EXPECT_EQ(lines, (std::vector<std::string>{""}));
  // Only the lines asked for are handed out; all are counted.
  lines.clear();
  EXPECT_EQ(gui::notice_lines("0\n1\n2\n3\n", 1, 3, [&](size_t, std::string_view line) { lines.emplace_back(line); }),
            4u);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2"}));
}

TEST(FullText, TheNoticesShowOnlyTheRowsInViewWithoutCarriageReturns) {
  testing::TestWindow w;
  std::string notices = "first\r\nsecond line\r\n";
  for (int i = 0; i < 100'000; ++i) notices += "row " + std::to_string(i) + "\r\n";
  const gui::Rect rect{100, 100, 500, 420};
  for (int i = 0; i < 2; ++i) {
    w.frame([&](gui::Ui& ui) { gui::draw_full_text(ui, rect, gui::AboutTab::Components, notices); });
  }
  const std::vector<testing::DrawnText> texts = testing::drawn_texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "first");
  EXPECT_EQ(texts[1].text, "second line");
  EXPECT_NEAR(texts[1].top - texts[0].top, 16, 0.01);
  EXPECT_NEAR(texts[0].size, 11.5, 0.01);
  EXPECT_LE(texts.size(), 320u / 16 + 1) << "only the rows in view are laid out";
  for (const testing::DrawnText& t : texts) EXPECT_EQ(t.text.find('\r'), std::string::npos);
}

TEST(FullText, TheLicenceIsOneLabelWrappedAtTheAreasWidthWithRows19Apart) {
  testing::TestWindow w;
  const std::string_view licence = gui::about::licence_text(Language::English);
  const gui::Rect rect{100, 100, 500, 420};
  for (int i = 0; i < 2; ++i) {
    w.frame([&](gui::Ui& ui) { gui::draw_full_text(ui, rect, gui::AboutTab::Licence, licence); });
  }
  const std::vector<testing::DrawnText> texts = testing::drawn_texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_NEAR(texts[0].size, 13, 0.01);
  // Rows stand 19 apart (an empty line draws nothing but takes its row).
  size_t next_rows = 0;
  for (size_t i = 1; i < texts.size(); ++i) {
    const float gap = texts[i].top - texts[i - 1].top;
    EXPECT_NEAR(std::fmod(gap, 19.0f), 0, 0.01) << i;
    next_rows += std::fabs(gap - 19) < 0.01;
  }
  EXPECT_GT(next_rows, 3u) << "wrapped rows follow each other";
  for (const testing::DrawnText& t : texts) EXPECT_LE(t.right, 500.5f);
}

TEST(AboutCards, ANarrowCardsValueShrinksInHalfPointsDownTo11) {
  testing::TestWindow w;
  w.frame([](gui::Ui& ui) {
    const std::string value = "halvenmark.example/zarvelin";
    const float full = text_width(ui.font(gui::FontFamily::Semi, 14.5f), value);
    EXPECT_EQ(gui::card_value_size(ui, value, full), 14.5f);
    EXPECT_EQ(gui::card_value_size(ui, value, full - 1), 14.0f);
    const float at12 = text_width(ui.font(gui::FontFamily::Semi, 12.0f), value);
    EXPECT_EQ(gui::card_value_size(ui, value, at12), 12.0f);
    EXPECT_EQ(gui::card_value_size(ui, value, at12 / 2), 11.0f) << "then cut with the ellipsis";
  });
}

}  // namespace
}  // namespace zv
