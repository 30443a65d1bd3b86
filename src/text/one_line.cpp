#include "text/one_line.h"

#include "text/utf.h"

namespace zv {

bool breaks_one_line(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

std::string one_line_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t begin = pos;
    const char32_t cp = next_code_point(text, pos);
    // An invalid byte decodes as U+FFFD too; it is kept as it is.
    if (breaks_one_line(cp)) {
      out.append(kReplacementMark);
    } else {
      out.append(text.substr(begin, pos - begin));
    }
  }
  return out;
}

}  // namespace zv
