// Ending the running programs of the chosen product families, and for
// Everything the Office helpers and services too.
#pragma once

#include <array>
#include <string_view>

#include "engine/run.h"

namespace zv {

// The Windows services removed for Everything, in this order.
inline constexpr std::array<std::string_view, 5> office_services = {
    "ClickToRunSvc", "ose", "ose64", "OfficeSvc", "osppsvc"};

// Program stems always ended for Everything.
inline constexpr std::array<std::string_view, 6> office_helper_processes = {
    "msoia", "osppsvc", "msosync", "appvshnotify", "officec2rclient", "officeclicktorun"};

// Program stems ended for Everything only when the process's image lies in
// an Office folder.
inline constexpr std::array<std::string_view, 7> office_folder_processes = {
    "office", "setlang", "firstrun", "sdxhelper", "integrator", "mavinject32", "integratedoffice"};

[[nodiscard]] StepResult close_programs_and_services(EngineContext& ctx);

// One pass over the running processes: ends (in a dry run only records) every
// process of the chosen families, and for Everything the helpers, one
// "process" item each.
void close_office_processes(EngineContext& ctx);

}  // namespace zv
