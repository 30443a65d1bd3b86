// Full Unicode lower-casing over the generated table, and the ASCII helpers.
#include "text/lower.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "text/utf.h"

namespace zv {

namespace {

// Every `step`-th code point from `first` to `last` lower-cases to cp + delta.
struct LowerRun {
  char32_t first;
  char32_t last;
  uint8_t step;
  int32_t delta;
};

struct LowerSpecial {
  char32_t cp;
  const char* utf8;
};

struct CaseProps {
  char32_t first;
  char32_t last;
  uint8_t props;
};

constexpr uint8_t kCased = 1;
constexpr uint8_t kCaseIgnorable = 2;

#include "text/lower_table.inc"

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char kSmallSigma[] = "\xCF\x83";  // U+03C3
constexpr char kFinalSigma[] = "\xCF\x82";  // U+03C2

bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

char ascii_fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

const LowerRun* find_run(char32_t cp) {
  const auto* begin = std::begin(kLowerRuns);
  const auto* end = std::end(kLowerRuns);
  const auto* it = std::upper_bound(begin, end, cp,
                                    [](char32_t c, const LowerRun& r) { return c < r.first; });
  if (it == begin) return nullptr;
  --it;
  if (cp > it->last || (cp - it->first) % it->step != 0) return nullptr;
  return it;
}

const LowerSpecial* find_special(char32_t cp) {
  const auto* begin = std::begin(kLowerSpecials);
  const auto* end = std::end(kLowerSpecials);
  const auto* it = std::lower_bound(begin, end, cp,
                                    [](const LowerSpecial& s, char32_t c) { return s.cp < c; });
  return it != end && it->cp == cp ? it : nullptr;
}

uint8_t case_props(char32_t cp) {
  const auto* begin = std::begin(kCaseProps);
  const auto* end = std::end(kCaseProps);
  const auto* it = std::upper_bound(begin, end, cp,
                                    [](char32_t c, const CaseProps& r) { return c < r.first; });
  if (it == begin) return 0;
  --it;
  return cp <= it->last ? it->props : 0;
}

// Decodes the code point that ends at `end` (a code point boundary), setting
// `start` to its first byte. A byte that is not part of a valid sequence is a
// code point of its own (U+FFFD), as next_code_point reads it.
char32_t previous_code_point(std::string_view text, size_t end, size_t& start) {
  for (size_t k = 1; k <= 4 && k <= end; ++k) {
    const size_t s = end - k;
    if ((static_cast<unsigned char>(text[s]) & 0xC0) == 0x80) continue;
    size_t p = s;
    const char32_t cp = next_code_point(text, p);
    if (p == end) {
      start = s;
      return cp;
    }
    break;
  }
  start = end - 1;
  return 0xFFFD;
}

// The final-sigma condition for a capital sigma occupying [start, end): a
// cased letter before it and none after it, case-ignorable characters skipped
// on both sides.
bool is_final_sigma(std::string_view text, size_t start, size_t end) {
  bool cased_before = false;
  size_t p = start;
  while (p > 0) {
    size_t q = 0;
    const uint8_t props = case_props(previous_code_point(text, p, q));
    p = q;
    if (props & kCaseIgnorable) continue;
    cased_before = (props & kCased) != 0;
    break;
  }
  if (!cased_before) return false;
  p = end;
  while (p < text.size()) {
    const uint8_t props = case_props(next_code_point(text, p));
    if (props & kCaseIgnorable) continue;
    return (props & kCased) == 0;
  }
  return true;
}

}  // namespace

void append_lower(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(ascii_fold(static_cast<char>(cp)));
    return;
  }
  if (!is_surrogate(cp)) {
    if (const LowerRun* run = find_run(cp)) {
      append_code_point(out, static_cast<char32_t>(static_cast<int32_t>(cp) + run->delta));
      return;
    }
    if (const LowerSpecial* special = find_special(cp)) {
      out.append(special->utf8);
      return;
    }
  }
  append_code_point(out, cp);
}

std::string to_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t pos = 0;
  while (pos < n) {
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(ascii_fold(c));
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t cp = next_code_point(text, pos);
    if (pos - start == 1 || is_surrogate(cp)) {
      // An invalid byte or an unpaired surrogate: kept byte for byte.
      out.append(text.substr(start, pos - start));
    } else if (cp == kCapitalSigma) {
      out.append(is_final_sigma(text, start, pos) ? kFinalSigma : kSmallSigma);
    } else {
      append_lower(out, cp);
    }
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_fold(c);
  return out;
}

bool equal_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_fold(a[i]) != ascii_fold(b[i])) return false;
  }
  return true;
}

}  // namespace zv
