// What the engine tests share: journal items as they write them, a run's
// context on a simulated machine built by name, a step or a whole plan run
// with it, and, for every dry run, the check that the machine's change log
// did not grow.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sys_registry.h"
#include "sim_fixture.h"

namespace zv {

inline void PrintTo(const ReportItem& item, std::ostream* os) {
  *os << "{" << static_cast<int>(item.kind) << " \"" << item.label << "\" \"" << item.text << "\"}";
}

namespace testing {

using Items = std::vector<ReportItem>;

inline ReportItem normal(std::string_view label, std::string text) {
  return {std::move(text), std::string(label), ItemKind::Normal};
}
inline ReportItem failed(std::string_view label, std::string text) {
  return {std::move(text), std::string(label), ItemKind::Failed};
}
inline ReportItem kept(std::string text) { return {std::move(text), "add-ins", ItemKind::Kept}; }
inline ReportItem note(std::string text) { return {std::move(text), "", ItemKind::Note}; }

// What a run is asked to do, by name: run({.target = ..., .dry_run = true}).
struct RunSetup {
  ProductFamily target = ProductFamily::Everything;
  bool dry_run = false;
  bool user_settings = false;
};

// The step results and the outcome of a whole plan.
struct PlanRun {
  std::vector<StepOutcome> outcomes;  // by plan position
  RunOutcome outcome = RunOutcome::Completed;
};

// One run's EngineContext on the installed machine (or on none, for what
// needs no machine, such as the plan). Taking the journal out of a dry run
// also checks that the machine's change log did not grow since the context
// was made or its journal last taken.
class EngineRun {
 public:
  EngineRun(const MachineContext& context, const SurveyResult& survey, RunSetup setup)
      : machine_(sim::installed_machine()),
        changes_before_(logged()),
        ctx_{{}, context, survey, cancel, setup.target, setup.dry_run, setup.user_settings} {}
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  EngineContext& ctx() { return ctx_; }

  // The journal of what has been recorded since the last take.
  StepItems take() {
    check_dry_run();
    changes_before_ = logged();
    return ctx_.journal.take();
  }

  // Runs one step body; its result is kept in `result`.
  StepItems step(StepResult (*body)(EngineContext&)) {
    result = body(ctx_);
    return take();
  }

  // Runs the whole plan of the context.
  PlanRun plan() {
    PlanRun run;
    run.outcomes.resize(plan_steps(ctx_).size());
    run.outcome = run_engine(ctx_, &run.outcomes, [](void* sink, EngineEvent event) {
      if (event.outcome) (*static_cast<std::vector<StepOutcome>*>(sink)).at(event.index) = std::move(event.outcome);
    });
    check_dry_run();
    changes_before_ = logged();
    return run;
  }

  std::atomic<bool> cancel{false};
  StepResult result;

 private:
  size_t logged() const { return machine_ ? machine_->changes().size() : 0; }

  void check_dry_run() const {
    if (!ctx_.dry_run || machine_ == nullptr) return;
    const std::vector<std::string>& changes = machine_->changes();
    for (size_t i = changes_before_; i < changes.size(); ++i) ADD_FAILURE() << "a dry run changed: " << changes[i];
  }

  const sim::Machine* machine_;
  size_t changes_before_;
  EngineContext ctx_;
};

// A run with a context of its own, the one build_machine_context gives on
// the installed machine now, and the survey given.
struct MachineRun {
  explicit MachineRun(RunSetup setup, SurveyResult given = {})
      : survey(std::move(given)), engine(context, survey, setup) {}
  MachineContext context = build_machine_context();
  SurveyResult survey;
  EngineRun engine;
};

// The fixture of the engine tests: a simulated machine, the context and the
// survey of the runs on it. The context starts with the two hives alone; a
// test sets the folders it needs, or takes the machine's own context.
class EngineTest : public SimTest {
 protected:
  EngineTest() {
    machine_.hives[static_cast<size_t>(HiveSlot::Machine)] = sys::predefined_key(sys::reg::hkey_local_machine);
    machine_.hives[static_cast<size_t>(HiveSlot::User)] = sys::predefined_key(sys::reg::hkey_current_user);
  }

  // The context build_machine_context gives on the machine as it is now.
  void use_machine_context() { machine_ = build_machine_context(); }

  EngineRun run(RunSetup setup = {}) { return EngineRun(machine_, survey_, setup); }

  // One step body run with a fresh context; a step other than the standard
  // uninstall always goes on.
  StepItems step(StepResult (*body)(EngineContext&), RunSetup setup = {}) {
    EngineRun r = run(setup);
    StepItems items = r.step(body);
    EXPECT_EQ(r.result, std::nullopt);
    return items;
  }

  MachineContext machine_;
  SurveyResult survey_;
};

}  // namespace testing

// The engine tests name the fixture and the item builders without their
// namespace.
using testing::EngineTest;
using testing::failed;
using testing::Items;
using testing::kept;
using testing::normal;
using testing::note;

}  // namespace zv
