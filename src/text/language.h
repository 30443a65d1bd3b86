// The process-wide interface language.
//
// One byte (1 = Ukrainian, 0 = English), read and written atomically with no
// ordering requirement. Every producer of a bilingual text reads it at the
// moment it produces the text, so a switch in the window applies to the next
// text any thread produces.
#pragma once

#include <cstdint>
#include <string_view>

namespace zv {

enum class Language : uint8_t { English = 0, Ukrainian = 1 };

Language current_language();
void set_language(Language lang);

// The member of a text pair for the language of this moment.
inline std::string_view tr(std::string_view uk, std::string_view en) {
  return current_language() == Language::Ukrainian ? uk : en;
}

}  // namespace zv
