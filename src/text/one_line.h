// Texts taken from the machine (names, paths, registry data, system messages)
// shown as one line of the report or the window: a value holding a line break
// must not start a line of its own that looks like the program's, and
// bidirectional formatting characters must not reorder the rest of a line.
#pragma once

#include <string>
#include <string_view>

namespace zv {

// The visible mark that stands in for each such character: U+FFFD
// REPLACEMENT CHARACTER.
inline constexpr std::string_view kReplacementMark = "\xEF\xBF\xBD";

// C0 controls (U+0000-U+001F, tab and line breaks included), DEL (U+007F),
// C1 controls (U+0080-U+009F), and the bidirectional embedding, override and
// isolate characters (U+202A-U+202E, U+2066-U+2069).
bool breaks_one_line(char32_t cp);

// The text with every such character replaced by the mark; every other byte
// (unpaired surrogates of WTF-8 and invalid bytes included) is kept.
std::string one_line_text(std::string_view text);

}  // namespace zv
