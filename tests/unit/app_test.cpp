#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/entry.h"
#include "scenario.h"
#include "sim_fixture.h"

namespace zv {
namespace {

class EntryTest : public testing::SimTest {
 protected:
  EntryTest() { testing::load_scenario(m_, "c2r365"); }

  // Runs the program's entry with a command line; the exit code of the
  // check (which ends the process), or of the window path.
  uint32_t run(const std::string& command_line) {
    m_.set_command_line(command_line);
    try {
      return static_cast<uint32_t>(app_main());
    } catch (const sim::ProcessExit& exit) {
      return exit.code;
    }
  }
  std::optional<std::string> file(const std::string& path) {
    auto bytes = m_.file_contents(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }
};

TEST_F(EntryTest, CheckWritesTheReportWithByteOrderMark) {
  m_.add_file("C:\\out\\report.txt", 100000);  // longer: truncated
  EXPECT_EQ(run("\"C:\\Zarvelin\\zarvelin.exe\" /DryRun /LOG C:\\out\\report.txt /lang en"), 0u);
  const auto report = file("C:\\out\\report.txt");
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "\xEF\xBB\xBF" + testing::read_test_file(testing::scenario_dir("c2r365") +
                                                           "/expected/everything-en.txt"));
  EXPECT_TRUE(m_.message_boxes().empty());
}

TEST_F(EntryTest, CommandLineCases) {
  struct Case {
    const char* args;
    std::optional<uint32_t> code;  // absent: the window path
    const char* report;            // the file that holds the report, or null
  };
  const std::vector<Case> cases = {
      {"/dryrun /log C:\\out\\a.txt /log C:\\out\\b.txt", 0, "C:\\out\\a.txt"},
      {"/log C:\\out\\x.txt /dryrun", 0, "C:\\out\\x.txt"},
      {"/dryrun /log \"\"", 1, nullptr},
      {"/dryrun /log C:\\missing\\r.txt", 1, nullptr},
      {"/dryrun /log C:\\out", 1, nullptr},
      {"/dryrun /log", std::nullopt, nullptr},
      {"/log C:\\out\\w.txt", std::nullopt, nullptr},
      {"/dryrun-x /log=C:\\out\\w.txt --dryrun", std::nullopt, nullptr},
      {"--SOFTWARE", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, "c2r365");
    machine.add_folder("C:\\out");
    machine.set_command_line(std::string("zarvelin.exe ") + c.args);
    uint32_t code = 0;
    try {
      code = static_cast<uint32_t>(app_main());
      EXPECT_FALSE(c.code) << c.args << ": the window path was taken";
      ASSERT_EQ(machine.message_boxes().size(), 1u) << c.args;
      EXPECT_EQ(machine.message_boxes()[0].caption, "Zarvelin");
      EXPECT_EQ(machine.message_boxes()[0].flags, 0x10u);
      EXPECT_EQ(code, 0u);
    } catch (const sim::ProcessExit& exit) {
      ASSERT_TRUE(c.code) << c.args << ": the check ran";
      EXPECT_EQ(exit.code, *c.code) << c.args;
      EXPECT_TRUE(machine.message_boxes().empty());
    }
    std::vector<std::string> written;
    for (const auto& path : machine.all_paths()) {
      if (path.starts_with("C:\\out\\")) written.push_back(path);
    }
    EXPECT_EQ(written, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << c.args;
  }
}

// Report paths are read as Windows reads a typed path, and long ones are
// written through their extended-length form: long with "..", relative to
// the current folder, ending in a dot (which Windows trims).
TEST_F(EntryTest, ReportPathsAreResolvedBeforeTheyAreWritten) {
  const std::string name(240, 'r');
  m_.add_folder("C:\\zv\\out");
  m_.set_current_directory("C:\\zv\\out");
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\zv\\out\\..\\out\\" + name + ".txt", "C:\\zv\\out\\" + name + ".txt"},
      {"..\\out\\.\\relative.txt", "C:\\zv\\out\\relative.txt"},
      {"C:\\zv\\out\\report. ", "C:\\zv\\out\\report"},
  };
  for (const auto& [typed, written] : cases) {
    EXPECT_EQ(run("z.exe /dryrun /log \"" + typed + "\" /lang en"), 0u) << typed;
    EXPECT_TRUE(file(written).has_value()) << typed;
  }
}

// The engine's failures are in the report, never in the exit code: a check
// whose report holds failed items still exits with 0.
TEST_F(EntryTest, FailedItemsStillExitWithZero) {
  m_.set_wmi_available(false);
  EXPECT_EQ(run("z.exe /dryrun /log C:\\r.txt /lang en"), 0u);
  const auto report = file("C:\\r.txt");
  ASSERT_TRUE(report);
  EXPECT_NE(report->find("\r\n  [!] WMI: The RPC server is unavailable. (0x800706BA)\r\n"), std::string::npos) << *report;
}

TEST_F(EntryTest, OptionValuesAsTyped) {
  struct Case {
    const char* args;
    const char* expected;  // expected report of the scenario
  };
  const std::vector<Case> cases = {
      {"/lang en", "everything-en"},
      {"/lang EN", "everything-uk"},
      {"/lang de", "everything-uk"},
      {"/lang en /product VISIO", "visio-en"},
      {"/lang en /product word", "everything-en"},
      {"/lang en /product", "everything-en"},
      {"/lang en /user", "everything-en-user"},
      {"/product office /user /lang uk", "office-uk-user"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string("z.exe /dryrun /log C:\\r.txt ") + c.args), 0u) << c.args;
    EXPECT_EQ(file("C:\\r.txt"), "\xEF\xBB\xBF" + testing::read_test_file(testing::scenario_dir("c2r365") +
                                                                        "/expected/" + c.expected + ".txt"))
        << c.args;
  }
}

TEST_F(EntryTest, LanguageOfTheUserAndTheLastLangOption) {
  struct Case {
    uint16_t ui;
    uint32_t lcid;
    int32_t geo;
    Language expected;
  };
  const std::vector<Case> cases = {
      {0x0409, 0x0409, 244, Language::English},
      {0x0422, 0x0409, 244, Language::Ukrainian},
      {0x0409, 0x0422, 244, Language::Ukrainian},
      {0x0409, 0x0409, 241, Language::Ukrainian},
      {0x0419, 0x0419, 203, Language::English},
      {0x0C22 /* another sublanguage */, 0x0409, 244, Language::Ukrainian},
  };
  for (const Case& c : cases) {
    m_.set_user_locale(c.ui, c.lcid, c.geo);
    EXPECT_EQ(detect_language(), c.expected) << std::hex << c.ui << " " << c.lcid << " " << c.geo;
  }
  // "/lang" as the last argument keeps the detected language.
  m_.set_user_locale(0x0422, 0x0422, 241);
  EXPECT_EQ(run("z.exe /dryrun /log C:\\r.txt /lang"), 0u);
  EXPECT_EQ(file("C:\\r.txt"), "\xEF\xBB\xBF" + testing::read_test_file(testing::scenario_dir("c2r365") +
                                                                      "/expected/everything-uk.txt"));
}

TEST_F(EntryTest, WindowStartFailureBoxFollowsTheLanguage) {
  m_.set_user_locale(0x0422, 0x0422, 241);
  EXPECT_EQ(run("z.exe"), 0u);
  ASSERT_EQ(m_.message_boxes().size(), 1u);
  EXPECT_TRUE(m_.message_boxes()[0].text.starts_with("Не вдалося відкрити вікно програми.\n\n"));
  m_.set_user_locale(0x0409, 0x0409, 244);
  EXPECT_EQ(run("z.exe /lang uk"), 0u);  // "/lang" is ignored on the window path
  ASSERT_EQ(m_.message_boxes().size(), 2u);
  EXPECT_TRUE(m_.message_boxes()[1].text.starts_with("The program window could not be opened.\n\n"));
}

TEST(StoreStepResult, ReplacesTheSlotAndIgnoresStarts) {
  std::vector<StepOutcome> outcomes(2);
  store_step_result(outcomes, EngineEvent{std::nullopt, 1});
  EXPECT_FALSE(outcomes[1]);
  StepItems first;
  first.items = {{"a", "", ItemKind::Note}};
  store_step_result(outcomes, EngineEvent{first, 1});
  store_step_result(outcomes, EngineEvent{StepItems{}, 1});
  ASSERT_TRUE(outcomes[1]);
  EXPECT_TRUE(outcomes[1]->items.empty());
  EXPECT_FALSE(outcomes[0]);
}

TEST_F(EntryTest, ResultOutsideThePlanIsAnInternalError) {
  std::vector<StepOutcome> outcomes(2);
  try {
    store_step_result(outcomes, EngineEvent{StepItems{}, 2});
    FAIL() << "the program went on";
  } catch (const sim::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 101u);
  }
}

}  // namespace
}  // namespace zv
