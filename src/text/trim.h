// Removing white space from the ends of a text, as the Unicode White_Space
// property defines it (ASCII blanks and controls, NBSP, the Unicode spaces).
#pragma once

#include <string_view>

namespace zv {

bool is_white_space(char32_t cp);
std::string_view trim_white_space(std::string_view text);

}  // namespace zv
