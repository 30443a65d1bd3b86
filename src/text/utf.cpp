// UTF-16 <-> UTF-8 / WTF-8 conversions.
#include "text/utf.h"

namespace zv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_lead_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_trail_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool is_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

char16_t unit(char32_t v) { return static_cast<char16_t>(v); }
char byte(char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); }

// How an unpaired surrogate is written by the UTF-16 -> UTF-8 conversions.
enum class Unpaired { Keep, Replace };

template <Unpaired mode>
std::string from_wide(WideView wide) {
  std::string out;
  out.reserve(wide.size());
  const size_t n = wide.size();
  size_t i = 0;
  while (i < n) {
    const char16_t u = wide[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      ++i;
      continue;
    }
    if (is_lead_surrogate(u) && i + 1 < n && is_trail_surrogate(wide[i + 1])) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                          (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
      append_code_point(out, cp);
      i += 2;
      continue;
    }
    if (is_surrogate(u) && mode == Unpaired::Replace) {
      append_code_point(out, kReplacement);
    } else {
      append_code_point(out, u);
    }
    ++i;
  }
  return out;
}

bool in_range(unsigned char b, unsigned char lo, unsigned char hi) {
  return b >= lo && b <= hi;
}

}  // namespace

void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(byte(cp));
  } else if (cp < 0x800) {
    const char buf[2] = {byte(0xC0 | (cp >> 6)), byte(0x80 | (cp & 0x3F))};
    out.append(buf, 2);
  } else if (cp < 0x10000) {
    const char buf[3] = {byte(0xE0 | (cp >> 12)), byte(0x80 | ((cp >> 6) & 0x3F)),
                         byte(0x80 | (cp & 0x3F))};
    out.append(buf, 3);
  } else if (cp <= 0x10FFFF) {
    const char buf[4] = {byte(0xF0 | (cp >> 18)), byte(0x80 | ((cp >> 12) & 0x3F)),
                         byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F))};
    out.append(buf, 4);
  } else {
    append_code_point(out, kReplacement);
  }
}

char32_t next_code_point(std::string_view text, size_t& pos) {
  const size_t n = text.size();
  if (pos >= n) return kReplacement;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char b0 = s[pos];
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  const size_t left = n - pos - 1;  // bytes after the lead byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (left >= 1 && in_range(s[pos + 1], 0x80, 0xBF)) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | (s[pos + 1] & 0x3F);
      pos += 2;
      return cp;
    }
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    // E0 needs A0..BF (no overlong forms). ED A0..BF are the surrogates,
    // which WTF-8 carries, so every other lead takes 80..BF.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    if (left >= 2 && in_range(s[pos + 1], lo, 0xBF) && in_range(s[pos + 2], 0x80, 0xBF)) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) |
                          (static_cast<char32_t>(s[pos + 1] & 0x3F) << 6) | (s[pos + 2] & 0x3F);
      pos += 3;
      return cp;
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (left >= 3 && in_range(s[pos + 1], lo, hi) && in_range(s[pos + 2], 0x80, 0xBF) &&
        in_range(s[pos + 3], 0x80, 0xBF)) {
      const char32_t cp = (static_cast<char32_t>(b0 & 0x07) << 18) |
                          (static_cast<char32_t>(s[pos + 1] & 0x3F) << 12) |
                          (static_cast<char32_t>(s[pos + 2] & 0x3F) << 6) | (s[pos + 3] & 0x3F);
      pos += 4;
      return cp;
    }
  }
  ++pos;
  return kReplacement;
}

std::string wtf8_from_wide(WideView wide) { return from_wide<Unpaired::Keep>(wide); }

std::string utf8_from_wide_lossy(WideView wide) { return from_wide<Unpaired::Replace>(wide); }

std::optional<std::string> utf8_from_wide_strict(WideView wide) {
  if (!is_valid_utf16(wide)) return std::nullopt;
  return from_wide<Unpaired::Keep>(wide);
}

bool is_valid_utf16(WideView wide) {
  const size_t n = wide.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = wide[i];
    if (!is_surrogate(u)) continue;
    if (is_lead_surrogate(u) && i + 1 < n && is_trail_surrogate(wide[i + 1])) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

Wide wide_from_wtf8(std::string_view text) {
  Wide out;
  out.reserve(text.size());
  const size_t n = text.size();
  size_t pos = 0;
  while (pos < n) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(b);
      ++pos;
      continue;
    }
    const char32_t cp = next_code_point(text, pos);
    if (cp >= 0x10000) {
      out.push_back(unit(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(unit(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(unit(cp));
    }
  }
  return out;
}

}  // namespace zv
