// What the check costs in calls into the system, on the large realistic
// machine the benchmarks time (scripts/large-machine.py at scale 1). The
// counts are deterministic, so a change that reads keys again, or stops the
// dry runs of a check from sharing what they read, shows here. The bounds
// sit a little above today's counts; lower them when the counts fall.
#include <gtest/gtest.h>

#include <atomic>

#include "call_counts.h"
#include "engine/front_door.h"
#include "engine/run.h"
#include "large_machine.h"
#include "office/survey.h"
#include "sim_fixture.h"

namespace zv {
namespace {

constexpr ProductFamily kWindowOrder[] = {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project,
                                          ProductFamily::Everything};

void ignore_event(void*, EngineEvent) {}

class ReadBudgetTest : public testing::SimTest {
 protected:
  ReadBudgetTest() {
    testing::build_large_machine(m_, 1);
    census_ = m_.census();
  }

  testing::CallKinds calls_since_clear() const { return testing::calls_of(m_); }

  // The survey and one dry run of Everything on their own, as the command
  // line runs them.
  testing::CallKinds one_everything_check() {
    m_.clear_call_counts();
    const MachineContext machine = build_machine_context();
    const SurveyResult survey = survey_products(machine);
    const std::atomic<bool> cancel{false};
    EngineContext ctx{{}, machine, survey, cancel, ProductFamily::Everything, true, false};
    run_engine(ctx, nullptr, ignore_event);
    return calls_since_clear();
  }

  sim::Machine::Census census_;
};

TEST_F(ReadBudgetTest, TheWindowsFourDryRunsCostLittleMoreThanOne) {
  const testing::CallKinds alone = one_everything_check();
  m_.clear_call_counts();
  {
    CheckSeries series;
    for (ProductFamily target : kWindowOrder) series.dry_run(target, false, nullptr, ignore_event);
  }
  const testing::CallKinds series = calls_since_clear();
  EXPECT_LE(series.total(), alone.total() * 115 / 100) << "series " << series.total() << ", one " << alone.total();
  EXPECT_LE(series.registry(), alone.registry() * 115 / 100);
  // One link object for each run's shortcuts at most, each link loaded once
  // for the whole check.
  EXPECT_LE(series.link, alone.link);
  EXPECT_TRUE(changes().empty());
}

TEST_F(ReadBudgetTest, ADryRunOfASeriesReadsNoKeyTheSeriesHasRead) {
  CheckSeries series;
  series.dry_run(ProductFamily::Office, false, nullptr, ignore_event);
  m_.clear_call_counts();
  series.dry_run(ProductFamily::Office, false, nullptr, ignore_event);
  const testing::CallKinds again = calls_since_clear();
  EXPECT_EQ(again.registry(), 0u);
  EXPECT_EQ(again.link, 0u);
  // The licensing service is asked anew (its answer is no key read).
  EXPECT_LE(again.com_create, 1u);
}

TEST_F(ReadBudgetTest, OneEverythingCheckStaysWithinItsCallsPerKeyAndFile) {
  const testing::CallKinds calls = one_everything_check();
  // Today some 2.8 registry calls per key of the machine (opens, listings,
  // queries and closes together) and 1.1 folder-listing calls per file.
  EXPECT_LE(calls.registry(), census_.keys * 29 / 10) << calls.registry() << " registry calls for "
                                                      << census_.keys << " keys";
  EXPECT_LE(calls.files(), census_.files * 12 / 10) << calls.files() << " file calls for " << census_.files
                                                    << " files";
  // One link object for all the shortcuts of the run (and one COM object of
  // the keys-and-licences step).
  EXPECT_LE(calls.com_create, 2u);
}

}  // namespace
}  // namespace zv
