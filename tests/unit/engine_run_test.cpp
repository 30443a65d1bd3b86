#include <gtest/gtest.h>

#include "engine/run.h"
#include "engine_fixture.h"
#include "office/survey.h"

namespace zv {
namespace {

using S = StepId;

// A dry run's context on this context and survey.
struct Fixture {
  MachineContext machine;
  SurveyResult survey;
  testing::EngineRun run(ProductFamily target, bool user_settings = false) {
    return testing::EngineRun(machine, survey, {.target = target, .dry_run = true, .user_settings = user_settings});
  }
};

TEST(PlanSteps, Table) {
  struct Case {
    const char* name;
    ProductFamily target;
    bool installed;
    bool user_settings;
    uint32_t build;
    StepPlan plan;
  };
  const StepPlan everything = {S::CloseProgramsAndServices, S::ScheduledTasks, S::KeysAndLicences,
                               S::OfficeFolders, S::OfficeRegistry, S::ListOfPrograms,
                               S::FileAssociations, S::Shortcuts, S::WindowsInstaller};
  StepPlan everything_icons = everything;
  everything_icons.push_back(S::IconCache);
  const StepPlan installed = {S::CloseProgramsAndServices, S::StandardUninstall, S::KeysAndLicences,
                              S::FileAssociations, S::Shortcuts, S::ListOfPrograms};
  StepPlan installed_settings = installed;
  installed_settings.push_back(S::ProductSettings);
  const StepPlan gone = {S::ListOfPrograms, S::KeysAndLicences, S::FileAssociations, S::Shortcuts};
  StepPlan gone_settings = gone;
  gone_settings.push_back(S::ProductSettings);
  const std::vector<Case> cases = {
      {"everything on 11", ProductFamily::Everything, true, false, 22000, everything},
      {"everything on 11 with settings", ProductFamily::Everything, true, true, 22631, everything},
      {"everything on 10", ProductFamily::Everything, false, false, 21999, everything_icons},
      {"everything, build unknown", ProductFamily::Everything, false, true, 0, everything_icons},
      {"installed", ProductFamily::Visio, true, false, 22631, installed},
      {"installed with settings", ProductFamily::Office, true, true, 19045, installed_settings},
      {"gone", ProductFamily::Project, false, false, 22631, gone},
      {"gone with settings", ProductFamily::Office, false, true, 22631, gone_settings},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.machine.windows_build = c.build;
    if (c.installed && c.target != ProductFamily::Everything) f.survey.records[family_index(c.target)] = ProductRecord{};
    testing::EngineRun r = f.run(c.target, c.user_settings);
    EXPECT_EQ(plan_steps(r.ctx()), c.plan) << c.name;
  }
}

TEST(PlanSteps, OnlyTheTargetsRecordCounts) {
  Fixture f;
  f.survey.records[family_index(ProductFamily::Office)] = ProductRecord{};
  testing::EngineRun r = f.run(ProductFamily::Visio);
  EXPECT_EQ(plan_steps(r.ctx()).front(), S::ListOfPrograms);
}

struct Recorder {
  std::vector<EngineEvent> events;
  static void callback(void* sink, EngineEvent event) {
    static_cast<Recorder*>(sink)->events.push_back(std::move(event));
  }
};

TEST(RunEngine, DryRunSendsStartAndEndForEveryPosition) {
  sim::Machine machine;  // the steps look at the machine even in a dry run
  sim::SimInstall install(machine);
  Fixture f;
  f.machine = build_machine_context();
  f.survey.records[family_index(ProductFamily::Office)] = ProductRecord{};
  testing::EngineRun r = f.run(ProductFamily::Office, true);
  Recorder recorder;
  EXPECT_EQ(run_engine(r.ctx(), &recorder, Recorder::callback), RunOutcome::Completed);
  const size_t steps = plan_steps(r.ctx()).size();
  ASSERT_EQ(recorder.events.size(), 2 * steps);
  for (size_t i = 0; i < steps; ++i) {
    EXPECT_EQ(recorder.events[2 * i].index, i);
    EXPECT_FALSE(recorder.events[2 * i].outcome);
    EXPECT_EQ(recorder.events[2 * i + 1].index, i);
    ASSERT_TRUE(recorder.events[2 * i + 1].outcome);
  }
  EXPECT_TRUE(machine.changes().empty());
}

TEST(Journal, TakeLeavesAnEmptyJournalAndKeepsPerStepBytes) {
  Journal journal;
  journal.push(ItemKind::Normal, "folder", "C:\\A (1 KB)");
  journal.add_removed_bytes(1024);
  StepItems first = journal.take();
  journal.push(ItemKind::Failed, "key", "HKLM\\X — denied");
  journal.add_removed_bytes(7);
  StepItems second = journal.take();
  EXPECT_EQ(first.items.size(), 1u);
  EXPECT_EQ(first.removed_bytes, 1024u);
  EXPECT_EQ(second.removed_bytes, 7u);
  EXPECT_EQ(second.items[0], (ReportItem{"HKLM\\X — denied", "key", ItemKind::Failed}));
  EXPECT_EQ(journal.take(), StepItems{});
}

// Every item text is one line: what the machine put into a name or a value
// cannot start a line of the report that looks like the program's.
TEST(Journal, ItemTextsAreOneLine) {
  Fixture f;
  testing::EngineRun r = f.run(ProductFamily::Office);
  EngineContext& ctx = r.ctx();
  push_item(ctx, ItemKind::Normal, "entry", "Office\r\n\r\n== Office folders ==\r\n  folder: C:\\Windows (12 GB)");
  push_item(ctx, ItemKind::Failed, "key", "HKLM\\A\u202Etxt.exe — Access is denied.\r\n (os error 5)");
  const StepItems items = ctx.journal.take();
  ASSERT_EQ(items.items.size(), 2u);
  EXPECT_EQ(items.items[0].text,
            "Office\uFFFD\uFFFD\uFFFD\uFFFD== Office folders ==\uFFFD\uFFFD  folder: C:\\Windows (12 GB)");
  EXPECT_EQ(items.items[1].text, "HKLM\\A\uFFFDtxt.exe — Access is denied.\uFFFD\uFFFD (os error 5)");
  EXPECT_EQ(items.items[1].kind, ItemKind::Failed);
}

}  // namespace
}  // namespace zv
