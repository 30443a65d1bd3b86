// Step bodies whose removal work is not in this build yet. Each records
// nothing and lets the run go on, so plans, events and reports keep their
// full shape.
#include "engine/steps.h"

namespace zv {

StepResult remove_office_folders(EngineContext&) { return std::nullopt; }
StepResult remove_office_registry(EngineContext&) { return std::nullopt; }
StepResult remove_program_entries(EngineContext&) { return std::nullopt; }
StepResult remove_file_associations(EngineContext&) { return std::nullopt; }
StepResult remove_shortcuts(EngineContext&) { return std::nullopt; }
StepResult remove_installer_registrations(EngineContext&) { return std::nullopt; }
StepResult remove_product_settings(EngineContext&) { return std::nullopt; }
StepResult clear_icon_cache(EngineContext&) { return std::nullopt; }

}  // namespace zv
