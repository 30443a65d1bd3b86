#include "engine/front_door.h"

#include <atomic>

#include "engine/report.h"
#include "engine/shared_reads.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/machine.h"

namespace zv {

namespace {

void store_event(void* sink, EngineEvent event) {
  store_step_result(*static_cast<std::vector<StepOutcome>*>(sink), std::move(event));
}

RunReport report_of_run(const MachineContext& machine, const SurveyResult& survey, SharedReads* shared,
                        const RunOptions& options) {
  const std::atomic<bool> cancel{false};
  EngineContext ctx{{}, machine, survey, cancel, options.target, options.dry_run, options.user_settings};
  ctx.shared = shared;
  const StepPlan plan = plan_steps(ctx);
  std::vector<std::string> titles;
  for (StepId step : plan) titles.push_back(step_title(step, options.target));
  std::vector<StepOutcome> outcomes(plan.size());
  RunReport result;
  result.outcome = run_engine(ctx, &outcomes, store_event);
  result.text = build_report(machine.windows_label, options.target, options.dry_run, titles, outcomes);
  return result;
}

}  // namespace

void store_step_result(std::vector<StepOutcome>& outcomes, EngineEvent event) {
  if (!event.outcome) return;
  if (event.index >= outcomes.size()) fatal_internal_error("a step result for a position outside the plan");
  outcomes[event.index] = std::move(event.outcome);
}

RunReport run_with_report(const RunOptions& options) {
  const MachineContext machine = build_machine_context();
  const SurveyResult survey = survey_products(machine);
  return report_of_run(machine, survey, nullptr, options);
}

CheckSeries::CheckSeries() : machine_(build_machine_context()), survey_(survey_products(machine_)) {
  reads_ = std::make_unique<SharedReads>();
}

CheckSeries::~CheckSeries() = default;

StepPlan CheckSeries::plan(ProductFamily target, bool user_settings) const {
  const std::atomic<bool> cancel{false};
  const EngineContext ctx{{}, machine_, survey_, cancel, target, true, user_settings};
  return plan_steps(ctx);
}

RunOutcome CheckSeries::dry_run(ProductFamily target, bool user_settings, void* sink, ProgressCallback progress) {
  const std::atomic<bool> cancel{false};
  EngineContext ctx{{}, machine_, survey_, cancel, target, true, user_settings};
  ctx.shared = reads_.get();
  return run_engine(ctx, sink, progress);
}

RunReport CheckSeries::dry_run_report(ProductFamily target, bool user_settings) {
  return report_of_run(machine_, survey_, reads_.get(), {target, true, user_settings});
}

}  // namespace zv
