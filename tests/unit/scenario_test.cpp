// The scenario machines end to end on the simulation: the survey finds what
// each machine has installed, and a dry run of every target gives the
// expected report, byte for byte, without changing anything.
//
// ZV_UPDATE_EXPECTED=1 rewrites the expected reports from what the program
// gives (review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "app/cli.h"
#include "engine/front_door.h"
#include "engine/report.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/sys_child.h"
#include "scenario.h"
#include "text/lower.h"
#include "text/utf.h"
#include "uninstallers.h"

namespace zv {
namespace {

struct Expected {
  ProductFamily family;
  std::string label;
  std::string version;
  bool click_to_run;
  uint8_t bitness;
  std::vector<std::string> apps;
  std::vector<std::string> entries;  // subkeys of the accepted entries
};

const std::vector<std::string> kAllOfficeApps = {"Word",    "Excel",  "PowerPoint", "Outlook",
                                                 "OneNote", "Access", "Publisher",  "Skype for Business"};

// The three Click-to-Run suites of c2r365.
const std::vector<Expected> kC2r365Suites = {
    {ProductFamily::Office, "365 Apps for enterprise", "16.0.17328.20184", true, 64, kAllOfficeApps,
     {"O365ProPlusRetail - en-us", "O365ProPlusRetail - uk-ua"}},
    {ProductFamily::Visio, "Visio Professional 2016", "16.0.17328.20184", true, 64, {"Visio"},
     {"VisioProRetail - en-us"}},
    {ProductFamily::Project, "Project Professional 2016", "16.0.17328.20184", true, 64, {"Project"},
     {"ProjectProRetail - en-us"}}};

const std::map<std::string, std::vector<Expected>>& expected_surveys() {
  static const std::map<std::string, std::vector<Expected>> kSurveys = {
      {"c2r365", kC2r365Suites},
      {"msi2016",
       {{ProductFamily::Office, "Office Professional Plus 2016", "16.0.4266.1001", false, 32, kAllOfficeApps,
         {"Office16.PROPLUS"}},
        {ProductFamily::Visio, "Visio Professional 2016", "16.0.4266.1001", false, 32, {"Visio"},
         {"Office16.VISPRO"}}}},
      {"associations",
       {{ProductFamily::Office, "365 Apps for enterprise", "16.0.17328.20184", true, 64,
         {"Word", "Excel", "PowerPoint", "Outlook", "OneNote"}, {"O365ProPlusRetail - en-us"}},
        {ProductFamily::Visio, "Visio Professional 2016", "16.0.17328.20184", true, 64, {"Visio"},
         {"VisioProRetail - en-us"}}}},
      // c2r365's suites beside other vendors' lookalikes: only Microsoft's own
      // entries stand for them.
      {"crowded", kC2r365Suites},
      {"leftovers", {}},
      {"clean", {}},
      {"lookalikes", {}},
  };
  return kSurveys;
}

class ScenarioTest : public testing::SimTest, public ::testing::WithParamInterface<std::string> {
 protected:
  ScenarioTest() { testing::load_scenario(m_, GetParam()); }
};

TEST_P(ScenarioTest, SurveyFindsExactlyWhatIsInstalled) {
  const SurveyResult survey = survey_products(build_machine_context());
  std::array<const Expected*, 3> wanted{};
  for (const Expected& e : expected_surveys().at(GetParam())) wanted[family_index(e.family)] = &e;
  for (ProductFamily family : {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project}) {
    SCOPED_TRACE(std::string(product_word(family)));
    const auto& record = survey.record(family);
    const Expected* e = wanted[family_index(family)];
    ASSERT_EQ(record.has_value(), e != nullptr);
    if (!e) continue;
    EXPECT_EQ(record->label, e->label);
    EXPECT_EQ(record->version, e->version);
    EXPECT_EQ(record->click_to_run, e->click_to_run);
    EXPECT_EQ(record->bitness, e->bitness);
    EXPECT_EQ(record->apps, e->apps);
    std::vector<std::string> subkeys;
    for (const UninstallEntry& entry : record->entries) subkeys.push_back(entry.subkey);
    EXPECT_EQ(subkeys, e->entries);
  }
  EXPECT_TRUE(changes().empty());
}

struct Recorder {
  std::vector<EngineEvent> events;
  static void callback(void* sink, EngineEvent event) {
    static_cast<Recorder*>(sink)->events.push_back(std::move(event));
  }
};

TEST_P(ScenarioTest, DryRunEventsFollowThePlanAndChangeNothing) {
  const MachineContext machine = build_machine_context();
  const SurveyResult survey = survey_products(machine);
  for (ProductFamily target :
       {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project, ProductFamily::Everything}) {
    for (bool user_settings : {false, true}) {
      testing::EngineRun run(machine, survey, {.target = target, .dry_run = true, .user_settings = user_settings});
      Recorder recorder;
      EXPECT_EQ(run_engine(run.ctx(), &recorder, Recorder::callback), RunOutcome::Completed);
      const size_t steps = plan_steps(run.ctx()).size();
      ASSERT_EQ(recorder.events.size(), 2 * steps);
      for (size_t i = 0; i < recorder.events.size(); ++i) {
        EXPECT_EQ(recorder.events[i].index, i / 2);
        EXPECT_EQ(recorder.events[i].outcome.has_value(), i % 2 == 1);
      }
    }
  }
  EXPECT_TRUE(changes().empty()) << changes().front();
}

// The report files compared here are the same ones the Wine runs of
// zarvelin.exe are compared with.
struct ReportCase {
  const char* product;  // "/product" value, or "" for none
  const char* lang;
  bool user;
};
const ReportCase kReportCases[] = {
    {"office", "en", false}, {"visio", "en", false},  {"project", "en", false},
    {"", "en", false},       {"office", "uk", true},  {"", "uk", false}, {"", "en", true},
};

std::string report_file(const std::string& scenario, const ReportCase& c) {
  return testing::scenario_dir(scenario) + "/expected/" + (*c.product ? c.product : "everything") + "-" + c.lang +
         (c.user ? "-user" : "") + ".txt";
}

TEST_P(ScenarioTest, DryRunReportsMatchTheExpectedText) {
  for (const ReportCase& c : kReportCases) {
    std::vector<std::string> args = {"zarvelin.exe", "/dryrun", "/log", "r.txt", "/lang", c.lang};
    if (*c.product) args.insert(args.end(), {"/product", c.product});
    if (c.user) args.push_back("/user");
    std::vector<std::string> lower = args;
    const ReportModeOptions options = read_report_options(args, lower, "r.txt");
    const std::string report = run_check(options);
    const std::string path = report_file(GetParam(), c);
    if (std::getenv("ZV_UPDATE_EXPECTED")) {
      std::ofstream(path, std::ios::binary) << report;
      continue;
    }
    EXPECT_EQ(report, testing::read_test_file(path)) << path;
  }
  EXPECT_TRUE(changes().empty());
}

// The window's check: one series runs the dry runs of all four targets, one
// after the other, sharing what they read; each report is the command
// line's, byte for byte, whatever the series read before it.
TEST_P(ScenarioTest, CheckSeriesReportsEqualTheCommandLines) {
  struct SeriesCase {
    Language lang;
    bool user;
  };
  const std::pair<const char*, ProductFamily> kTargets[] = {{"office", ProductFamily::Office},
                                                           {"visio", ProductFamily::Visio},
                                                           {"project", ProductFamily::Project},
                                                           {"", ProductFamily::Everything}};
  size_t compared = 0;
  for (const SeriesCase& c : {SeriesCase{Language::English, false}, SeriesCase{Language::Ukrainian, false},
                              SeriesCase{Language::English, true}, SeriesCase{Language::Ukrainian, true}}) {
    set_language(c.lang);
    const char* lang = c.lang == Language::English ? "en" : "uk";
    CheckSeries series;
    // Every target runs, in the window's order; the reports with an
    // expected file are compared.
    for (const auto& [product, target] : kTargets) {
      const std::string report = series.dry_run_report(target, c.user).text;
      const std::string path = report_file(GetParam(), ReportCase{product, lang, c.user});
      if (!std::ifstream(path)) continue;
      ++compared;
      EXPECT_EQ(report, testing::read_test_file(path)) << path;
    }
  }
  EXPECT_EQ(compared, std::size(kReportCases));
  set_language(Language::English);
  EXPECT_TRUE(changes().empty());
}

// A live run of each target on a fresh copy of the machine, in English.
TEST_P(ScenarioTest, LiveRunReportsMatchTheExpectedText) {
  for (const char* product : {"office", "visio", "project", ""}) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, GetParam());
    set_language(Language::English);
    std::vector<std::string> args = {"z.exe", "/product", product};
    const ProductFamily target = read_report_options(args, args, "").target;
    const RunReport run = run_with_report({.target = target, .dry_run = false});
    const std::string path = testing::scenario_dir(GetParam()) + "/expected/live-" +
                             (*product ? product : "everything") + ".txt";
    if (std::getenv("ZV_UPDATE_EXPECTED")) {
      std::ofstream(path, std::ios::binary) << run.text;
      continue;
    }
    EXPECT_EQ(run.text, testing::read_test_file(path)) << path;
  }
}

// What Everything removes from the list of programs and the Installer's
// registrations, the dry run lists, item for item: the live run judges
// nothing on what an earlier step of it already deleted.
TEST_P(ScenarioTest, DryAndLiveRunsOfEverythingRemoveTheSameRegistrations) {
  std::array<std::vector<StepItems>, 2> registrations;  // dry, live
  for (bool dry_run : {true, false}) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, GetParam());
    testing::MachineRun run({.dry_run = dry_run}, survey_products(build_machine_context()));
    const testing::PlanRun got = run.engine.plan();
    const StepPlan plan = plan_steps(run.engine.ctx());
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i] == StepId::ListOfPrograms || plan[i] == StepId::WindowsInstaller) {
        registrations[dry_run ? 0 : 1].push_back(got.outcomes[i].value());
      }
    }
  }
  ASSERT_EQ(registrations[0].size(), 2u);
  EXPECT_EQ(registrations[0], registrations[1]);
}

// A scenario's uninstall program removes what the runs whose text its
// command line holds remove (uninstallers.txt), and nothing else: a start
// that holds no run's text removes nothing.
TEST(ScenarioStandIns, AnUninstallerRemovesWhatItsRunsSayAndNothingElse) {
  sim::Machine m;
  sim::SimInstall install(m);
  testing::load_scenario(m, "crowded");
  const std::string c2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
  const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const std::string args =
      "scenario=install scenariosubtype=ARP sourcetype=None productstoremove=O365ProPlusRetail.16_uk-ua_x-none "
      "culture=uk-ua version.16=16.0";
  const std::vector<std::string> entries = {"O365ProPlusRetail - en-us", "O365ProPlusRetail - uk-ua",
                                            "VisioProRetail - en-us", "ContosoOffice9"};
  const auto present = [&] {
    std::vector<bool> out;
    for (const std::string& entry : entries) out.push_back(m.key_exists(sim::Root::LocalMachine, uninstall + entry));
    return out;
  };
  sys::Handle child;
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(c2r), wide_from_wtf8("\"" + c2r + "\""), child), 0u);
  EXPECT_EQ(present(), (std::vector<bool>{true, true, true, true}));
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(c2r), wide_from_wtf8("\"" + c2r + "\" " + args), child), 0u);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, true, true}));
  // Another program's run needs its own program, however its text reads.
  const std::string contoso = "C:\\Program Files\\Contoso Office 9\\uninstall.exe";
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(c2r), wide_from_wtf8("\"" + c2r + "\" /S"), child), 0u);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, true, true}));
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(contoso), wide_from_wtf8("\"" + contoso + "\" /S"), child),
            0u);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, true, false}));
}

// Every key (as "HKLM\\..." or "HKCU\\...") and every file-system entry of the
// machine, by its lower-cased form (for comparison) with its own spelling.
std::map<std::string, std::string> machine_entries(const sim::Machine& m) {
  std::map<std::string, std::string> out;
  std::function<void(sim::Root, const std::string&, const std::string&)> keys =
      [&](sim::Root root, const std::string& path, const std::string& shown) {
        for (const std::string& child : m.subkey_names(root, path)) {
          const std::string below = path.empty() ? child : path + "\\" + child;
          out.emplace(to_lower(shown + "\\" + below), shown + "\\" + below);
          keys(root, below, shown);
        }
      };
  keys(sim::Root::LocalMachine, "", "HKLM");
  keys(sim::Root::CurrentUser, "", "HKCU");
  for (const std::string& path : m.all_paths()) out.emplace(to_lower(path), path);
  return out;
}

bool at_or_below(const std::string& entry, const std::set<std::string>& roots) {
  for (const std::string& root : roots) {
    if (entry == root || entry.starts_with(root + "\\")) return true;
  }
  return false;
}

// The machine after a live run, against the scenario's expectation file
// live-<target>.txt (the one the Wine runs check too): what it says is gone
// is gone and was there, what it says is kept is there, and nothing else was
// removed or added. For a single product, what its Microsoft uninstallers
// remove (uninstallers.txt) may go too.
TEST_P(ScenarioTest, LiveRunsRemoveExactlyWhatTheExpectationFilesSay) {
  for (const char* target : {"office", "visio", "project", "everything"}) {
    const std::string dir = testing::scenario_dir(GetParam());
    const std::string expectation = dir + "/live-" + target + ".txt";
    if (!std::ifstream(expectation)) continue;
    SCOPED_TRACE(expectation);
    std::set<std::string> gone, kept, may_go;
    const std::string lines = testing::read_test_file(expectation);
    for (std::string_view line : testing::split_lines(lines)) {
      if (line.empty() || line.front() == '#') continue;
      const std::string path = to_lower(line.substr(line.find(' ') + 1));
      (line.starts_with("gone ") ? gone : kept).insert(path);
    }
    std::set<std::string> may_go_by_uninstaller;
    if (std::ifstream(dir + "/uninstallers.txt")) {
      std::string error;
      const auto runs = testing::parse_uninstallers(testing::read_test_file(dir + "/uninstallers.txt"), error);
      ASSERT_TRUE(runs) << error;
      for (const testing::UninstallerRun& run : *runs) {
        if (run.family == target) {
          for (const std::string& path : run.gone) may_go_by_uninstaller.insert(to_lower(path));
        }
      }
    }
    may_go = gone;
    may_go.insert(may_go_by_uninstaller.begin(), may_go_by_uninstaller.end());
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, GetParam());
    set_language(Language::English);
    std::vector<std::string> args = {"z.exe", "/product", target};
    const auto before = machine_entries(machine);
    const RunReport run = run_with_report({.target = read_report_options(args, args, "").target, .dry_run = false});
    EXPECT_EQ(run.outcome, RunOutcome::Completed) << run.text;
    const auto after = machine_entries(machine);
    for (const std::string& path : gone) {
      EXPECT_TRUE(before.count(path)) << "not there before the run: " << path;
      EXPECT_FALSE(after.count(path)) << "still there: " << path;
    }
    for (const std::string& path : kept) EXPECT_TRUE(after.count(path)) << "removed but must stay: " << path;
    // ZV_LIVE_REMOVED=1 prints the outermost entries the run removed beyond
    // what the uninstallers did, as "gone" lines (for writing such a file).
    std::set<std::string> printed;
    for (const auto& [entry, spelling] : before) {
      if (after.count(entry)) continue;
      EXPECT_TRUE(at_or_below(entry, may_go)) << "removed: " << spelling;
      if (std::getenv("ZV_LIVE_REMOVED") && !at_or_below(entry, printed) && !at_or_below(entry, may_go_by_uninstaller)) {
        printed.insert(entry);
        std::printf("%s: gone %s\n", expectation.c_str(), spelling.c_str());
      }
    }
    for (const auto& [entry, spelling] : after) EXPECT_TRUE(before.count(entry)) << "added: " << spelling;
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, ScenarioTest,
                         ::testing::Values("c2r365", "msi2016", "leftovers", "clean", "lookalikes", "associations",
                                           "crowded"));

}  // namespace
}  // namespace zv
