// The engine's front door: one run of a target on this machine, live or as a
// dry run, from its own machine context and survey to its report. The
// command-line check, the test tools and the scenario tests all come in here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/run.h"
#include "office/survey.h"
#include "os/machine.h"

namespace zv {

struct RunOptions {
  ProductFamily target = ProductFamily::Everything;
  bool dry_run = true;
  bool user_settings = false;
};

struct RunReport {
  std::string text;
  RunOutcome outcome = RunOutcome::Completed;
};

// Builds a machine context and a survey of its own, runs the engine for the
// target and renders the report in the current language.
RunReport run_with_report(const RunOptions& options);

class SharedReads;

// A check as the window's check thread runs it: one machine context and one
// survey, then dry runs of any targets, one after the other on this thread.
// A dry run changes nothing, so the runs share one read of what they all
// read (the class and extension keys of both hives, the uninstall entries,
// the folder listings), taken by the first run that needs it and dropped
// with the series. A live run never comes in here.
class CheckSeries {
 public:
  CheckSeries();
  ~CheckSeries();
  CheckSeries(const CheckSeries&) = delete;
  CheckSeries& operator=(const CheckSeries&) = delete;

  const MachineContext& machine() const { return machine_; }
  const SurveyResult& survey() const { return survey_; }

  // The steps a dry run of the target takes.
  StepPlan plan(ProductFamily target, bool user_settings) const;
  // One dry run; the progress callback gets run_engine's events.
  RunOutcome dry_run(ProductFamily target, bool user_settings, void* sink, ProgressCallback progress);
  // One dry run rendered as the command line's report, in the current
  // language.
  RunReport dry_run_report(ProductFamily target, bool user_settings);

 private:
  MachineContext machine_;
  SurveyResult survey_;
  std::unique_ptr<SharedReads> reads_;
};

// The progress callback that keeps each step's outcome in its plan slot: a
// start event is ignored, a finished event's items replace the slot at the
// event's position. A position outside the list stops the program.
void store_step_result(std::vector<StepOutcome>& outcomes, EngineEvent event);

}  // namespace zv
