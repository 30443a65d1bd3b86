// The step bodies of the engine, one per StepId. Each records its items in
// the context's journal and returns go-on, or (the standard uninstall only)
// the outcome that ends the run.
#pragma once

#include "engine/run.h"

namespace zv {

StepResult close_programs_and_services(EngineContext& ctx);
StepResult run_standard_uninstall(EngineContext& ctx);
StepResult remove_scheduled_tasks(EngineContext& ctx);
StepResult remove_keys_and_licences(EngineContext& ctx);
StepResult remove_office_folders(EngineContext& ctx);
StepResult remove_office_registry(EngineContext& ctx);
StepResult remove_program_entries(EngineContext& ctx);
StepResult remove_file_associations(EngineContext& ctx);
StepResult remove_shortcuts(EngineContext& ctx);
StepResult remove_installer_registrations(EngineContext& ctx);
StepResult remove_product_settings(EngineContext& ctx);
StepResult clear_icon_cache(EngineContext& ctx);

// The publishers of the Windows Installer products that count as Office's
// only by their name and publisher, as the machine has them now.
InstallerPublishers read_installer_publishers(const MachineContext& machine);
// The context's publishers, read now when the run has none yet.
const InstallerPublishers& installer_publishers(EngineContext& ctx);

}  // namespace zv
