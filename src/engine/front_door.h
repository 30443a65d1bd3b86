// The engine's front door: one run of a target on this machine, live or as a
// dry run, from its own machine context and survey to its report. The
// command-line check, the test tools and the scenario tests all come in here.
#pragma once

#include <string>
#include <vector>

#include "engine/run.h"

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

// The progress callback that keeps each step's outcome in its plan slot: a
// start event is ignored, a finished event's items replace the slot at the
// event's position. A position outside the list stops the program.
void store_step_result(std::vector<StepOutcome>& outcomes, EngineEvent event);

}  // namespace zv
