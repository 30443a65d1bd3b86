#include "engine/run.h"

#include <utility>

#include "engine/close.h"
#include "engine/file_associations.h"
#include "engine/installer.h"
#include "engine/office_folders.h"
#include "engine/programs_shortcuts.h"
#include "engine/settings_icons.h"
#include "engine/tasks_keys.h"
#include "engine/uninstall.h"
#include "office/survey.h"
#include "os/error.h"
#include "text/one_line.h"

namespace zv {

// Holds the journal for the duration of one write.
class Journal::Claim {
 public:
  explicit Claim(Journal& journal) : journal_(journal) {
    if (journal_.claimed_.exchange(true, std::memory_order_acquire)) {
      fatal_internal_error("the step journal has two writers");
    }
  }
  ~Claim() { journal_.claimed_.store(false, std::memory_order_release); }
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

 private:
  Journal& journal_;
};

void Journal::push(ItemKind kind, std::string_view label, std::string text) {
  // The one place where texts from the machine become item texts: each is one
  // line of the report and of the window, whatever the machine put into it.
  std::string line = one_line_text(text);
  Claim claim(*this);
  items_.items.push_back({std::move(line), std::string(label), kind});
}

void Journal::add_removed_bytes(uint64_t bytes) {
  Claim claim(*this);
  items_.removed_bytes += bytes;
}

StepItems Journal::take() {
  Claim claim(*this);
  return std::exchange(items_, StepItems{});
}

void push_item(EngineContext& ctx, ItemKind kind, std::string_view label, std::string text) {
  ctx.journal.push(kind, label, std::move(text));
}

StepPlan plan_steps(const EngineContext& ctx) {
  using S = StepId;
  if (ctx.target == ProductFamily::Everything) {
    StepPlan plan = {S::CloseProgramsAndServices, S::ScheduledTasks, S::KeysAndLicences,
                     S::OfficeFolders,           S::OfficeRegistry, S::ListOfPrograms,
                     S::FileAssociations,        S::Shortcuts,      S::WindowsInstaller};
    if (ctx.machine.windows_build <= 21999) plan.push_back(S::IconCache);
    return plan;
  }
  StepPlan plan;
  if (ctx.survey.record(ctx.target)) {
    plan = {S::CloseProgramsAndServices, S::StandardUninstall, S::KeysAndLicences,
            S::FileAssociations,         S::Shortcuts,         S::ListOfPrograms};
  } else {
    plan = {S::ListOfPrograms, S::KeysAndLicences, S::FileAssociations, S::Shortcuts};
  }
  if (ctx.user_settings) plan.push_back(S::ProductSettings);
  return plan;
}

namespace {

StepResult run_step(StepId step, EngineContext& ctx) {
  switch (step) {
    case StepId::CloseProgramsAndServices: return close_programs_and_services(ctx);
    case StepId::StandardUninstall: return run_standard_uninstall(ctx);
    case StepId::ScheduledTasks: return remove_scheduled_tasks(ctx);
    case StepId::KeysAndLicences: return remove_keys_and_licences(ctx);
    case StepId::OfficeFolders: return remove_office_folders(ctx);
    case StepId::OfficeRegistry: return remove_office_registry(ctx);
    case StepId::ListOfPrograms: return remove_program_entries(ctx);
    case StepId::FileAssociations: return remove_file_associations(ctx);
    case StepId::Shortcuts: return remove_shortcuts(ctx);
    case StepId::WindowsInstaller: return remove_installer_registrations(ctx);
    case StepId::ProductSettings: return remove_product_settings(ctx);
    case StepId::IconCache: return clear_icon_cache(ctx);
  }
  return std::nullopt;
}

}  // namespace

RunOutcome run_engine(EngineContext& ctx, void* sink, ProgressCallback progress) {
  const StepPlan plan = plan_steps(ctx);
  // Before any step deletes what they are read from.
  (void)installer_publishers(ctx);
  for (size_t i = 0; i < plan.size(); ++i) {
    progress(sink, EngineEvent{std::nullopt, i});
    StepResult result = run_step(plan[i], ctx);
    progress(sink, EngineEvent{ctx.journal.take(), i});
    if (result) return *result;
  }
  return RunOutcome::Completed;
}

}  // namespace zv
