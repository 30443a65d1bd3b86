// What people read of a run: the step titles, the plain-text report and the
// size text. Pure builders that read only their arguments and the current
// interface language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"

namespace zv {

// "Office", "Visio", "Project"; "Office" for Everything.
std::string_view product_word(ProductFamily family);

std::string step_title(StepId step, ProductFamily family);

std::string build_report(std::string_view windows_label, ProductFamily family, bool dry_run,
                         const std::vector<std::string>& titles, const std::vector<StepOutcome>& outcomes);

std::string format_size(uint64_t bytes);

}  // namespace zv
