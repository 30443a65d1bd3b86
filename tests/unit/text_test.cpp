// Texts and paths: WTF-8 conversions, lower-casing, Windows path handling and
// the interface language switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/language.h"
#include "text/lower.h"
#include "text/one_line.h"
#include "text/utf.h"
#include "text/winpath.h"

using namespace std::string_literals;

namespace zv {
namespace {

Wide w16(std::initializer_list<char16_t> units) { return Wide(units); }

std::string hex(std::string_view s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// ---------------------------------------------------------------- UTF / WTF-8

struct WideCase {
  const char* name;
  Wide wide;
  std::string wtf8;
  std::string lossy;
  bool valid;
};

TEST(Utf, WideConversionsTable) {
  const std::vector<WideCase> cases = {
      {"empty", w16({}), "", "", true},
      {"ascii with NUL", w16({'a', 0, 'b'}), "a\0b"s, "a\0b"s, true},
      {"cyrillic", w16({0x041E, 0x0444, 0x0456}), "\xD0\x9E\xD1\x84\xD1\x96", "\xD0\x9E\xD1\x84\xD1\x96",
       true},
      {"BMP edges", w16({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}),
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", true},
      {"pair", w16({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
      {"highest pair", w16({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", true},
      {"lone lead", w16({0xD800}), "\xED\xA0\x80", "\xEF\xBF\xBD", false},
      {"lone trail", w16({0xDFFF}), "\xED\xBF\xBF", "\xEF\xBF\xBD", false},
      {"lead at end", w16({'a', 0xD83D}), "a\xED\xA0\xBD", "a\xEF\xBF\xBD", false},
      {"trail before lead", w16({0xDC00, 0xD800}), "\xED\xB0\x80\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"lead, then pair", w16({0xD800, 0xD800, 0xDC00}), "\xED\xA0\x80\xF0\x90\x80\x80",
       "\xEF\xBF\xBD\xF0\x90\x80\x80", false},
      {"lead between ascii", w16({'x', 0xDBFF, 'y'}), "x\xED\xAF\xBFy", "x\xEF\xBF\xBDy", false},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(wtf8_from_wide(c.wide)), hex(c.wtf8));
    EXPECT_EQ(wide_from_wtf8(c.wtf8), c.wide);
    EXPECT_EQ(hex(utf8_from_wide_lossy(c.wide)), hex(c.lossy));
    EXPECT_EQ(is_valid_utf16(c.wide), c.valid);
    const std::optional<std::string> strict = utf8_from_wide_strict(c.wide);
    ASSERT_EQ(strict.has_value(), c.valid);
    if (strict) {
      EXPECT_EQ(*strict, c.wtf8);
    }
  }
}

TEST(Utf, EveryUnitAndEveryPairRoundTrips) {
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const Wide one(1, static_cast<char16_t>(u));
    const std::string s = wtf8_from_wide(one);
    ASSERT_EQ(wide_from_wtf8(s), one) << "U+" << std::hex << static_cast<uint32_t>(u);
    ASSERT_EQ(s.size(), u < 0x80 ? 1u : u < 0x800 ? 2u : 3u);
  }
  for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x3F) {
    const Wide pair = w16({static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                           static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))});
    const std::string s = wtf8_from_wide(pair);
    ASSERT_EQ(s.size(), 4u) << "a pair must never become two three-byte sequences";
    size_t pos = 0;
    ASSERT_EQ(next_code_point(s, pos), cp);
    ASSERT_EQ(wide_from_wtf8(s), pair);
  }
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  Wide wide;
};

TEST(Utf, InvalidBytesEachBecomeReplacement) {
  constexpr char16_t R = 0xFFFD;
  const std::vector<DecodeCase> cases = {
      {"stray continuation", "\x80", w16({R})},
      {"overlong slash", "\xC0\xAF", w16({R, R})},
      {"overlong C1", "\xC1\xBF", w16({R, R})},
      {"overlong three-byte", "\xE0\x80\xAF", w16({R, R, R})},
      {"overlong four-byte", "\xF0\x80\x80\xAF", w16({R, R, R, R})},
      {"above U+10FFFF", "\xF4\x90\x80\x80", w16({R, R, R, R})},
      {"F5 lead", "\xF5\x80\x80\x80", w16({R, R, R, R})},
      {"FF", "a\xFF" "b", w16({'a', R, 'b'})},
      {"truncated two-byte at end", "a\xD0", w16({'a', R})},
      {"truncated three-byte", "\xE4\xB8" "z", w16({R, R, 'z'})},
      {"truncated four-byte at end", "\xF0\x9F\x98", w16({R, R, R})},
      {"lead then ascii", "\xC3" "A", w16({R, 'A'})},
      {"real U+FFFD", "\xEF\xBF\xBD", w16({R})},
      {"surrogate sequence", "\xED\xA0\x80", w16({0xD800})},
      {"truncated surrogate", "\xED\xA0", w16({R, R})},
      {"NUL kept", "\0\xC3\xA9"s, w16({0, 0xE9})},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wide_from_wtf8(c.bytes), c.wide);
  }
}

TEST(Utf, SurrogatePairWrittenAsTwoSequencesBecomesFourBytes) {
  // Two three-byte surrogate sequences read back as a real pair, which is
  // then written in its one valid form.
  const std::string cesu = "\xED\xA0\x80\xED\xB0\x80";
  EXPECT_EQ(wide_from_wtf8(cesu), w16({0xD800, 0xDC00}));
  EXPECT_EQ(hex(wtf8_from_wide(wide_from_wtf8(cesu))), hex("\xF0\x90\x80\x80"));
}

TEST(Utf, NextCodePointAdvances) {
  const std::string s = "a\xD1\x84\xFF\xE2\x84\xAA\xF0\x9F\x98\x80\xED\xB0\x80\xE2\x84";
  const std::vector<std::pair<char32_t, size_t>> expected = {
      {'a', 1},     {0x0444, 3},  {0xFFFD, 4}, {0x212A, 7},
      {0x1F600, 11}, {0xDC00, 14}, {0xFFFD, 15}, {0xFFFD, 16}};
  size_t pos = 0;
  for (const auto& [cp, end] : expected) {
    ASSERT_LT(pos, s.size());
    EXPECT_EQ(next_code_point(s, pos), cp);
    EXPECT_EQ(pos, end);
  }
  EXPECT_EQ(pos, s.size());
}

TEST(Utf, RandomBytesNeverBreakTheRoundTrip) {
  // Whatever the bytes, the units they decode to convert back to themselves.
  std::mt19937 rng(12345);
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                       0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(rng() % 12, '\0');
    for (char& b : bytes) {
      b = static_cast<char>(rng() % 2 ? interesting[rng() % sizeof interesting] : rng() % 256);
    }
    const Wide wide = wide_from_wtf8(bytes);
    ASSERT_LE(wide.size(), bytes.size());
    ASSERT_EQ(wide_from_wtf8(wtf8_from_wide(wide)), wide) << hex(bytes);
    size_t pos = 0;
    while (pos < bytes.size()) {
      const size_t before = pos;
      next_code_point(bytes, pos);
      ASSERT_GE(pos - before, 1u);
      ASSERT_LE(pos, bytes.size());
    }
  }
}

// ---------------------------------------------------------------- lower-casing

struct LowerCase {
  std::string in;
  std::string out;
};

void expect_lower(const std::vector<LowerCase>& cases) {
  for (const LowerCase& c : cases) {
    SCOPED_TRACE(hex(c.in));
    EXPECT_EQ(hex(to_lower(c.in)), hex(c.out)) << c.in;
  }
}

TEST(Lower, LettersAcrossTheTable) {
  expect_lower({
      {"", ""},
      {"Microsoft Office 2016 ABCXYZ @[`{", "microsoft office 2016 abcxyz @[`{"},
      {"A\0B"s, "a\0b"s},
      {"ОФІС", "офіс"},
      {"Ї Є Ґ Ё ЯЖ", "ї є ґ ё яж"},
      {"офіс", "офіс"},
      {"ÀÖ×ØÞß", "àö×øþß"},              // U+00D7 sits between two runs
      {"ĀāĮįİ", "āāįįi\xCC\x87"},        // step-2 run, then U+0130
      {"İSTANBUL", "i\xCC\x87stanbul"},
      {"Ÿ", "ÿ"},                         // U+0178, a negative delta
      {"ǄǅǆǇ", "ǆǆǆǉ"},                 // upper, title and lower forms
      {"\xE2\x84\xAA" "ELVIN", "kelvin"},  // U+212A: three bytes become one
      {"\xE2\x84\xA6", "\xCF\x89"},        // OHM SIGN -> omega
      {"\xE1\xBA\x9E", "\xC3\x9F"},        // U+1E9E -> sharp s
      {"\xE1\x8E\xA0", "\xEA\xAD\xB0"},    // Cherokee U+13A0 -> U+AB70
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret U+10400 -> U+10428
      {"\xF0\x9E\xA4\xA1", "\xF0\x9E\xA5\x83"},  // Adlam U+1E921 -> U+1E943
      {"\xEF\xBC\xA1", "\xEF\xBD\x81"},          // fullwidth A
      {"日本語 ١٢٣", "日本語 ١٢٣"},
  });
}

TEST(Lower, FinalSigma) {
  expect_lower({
      {"Σ", "σ"},
      {"ΟΔΟΣ", "οδος"},
      {"ΣΑ", "σα"},
      {"ΑΣΑ", "ασα"},
      {"ΑΣ ΒΣ", "ας βς"},
      {"ΑΣΣ", "ασς"},
      {"ΑΣ.", "ας."},             // case-ignorable after, then the end
      {"ΑΣ.Β", "ασ.β"},           // ...then a cased letter
      {"Α'Σ", "α'ς"},             // case-ignorable skipped before
      {"Α\xCC\x81Σ", "α\xCC\x81ς"},  // combining acute (Mn) skipped
      {"ΑΣ\xCC\x81" "Β", "ασ\xCC\x81" "β"},
      {"ΑΣ1", "ας1"},             // a digit is neither cased nor ignorable
      {"1Σ", "1σ"},
      {" Σ", " σ"},
      {"AΣ", "aς"},                // any cased letter counts, not only Greek
      {"\xCA\xB0Σ", "\xCA\xB0σ"},  // U+02B0 is cased but also case-ignorable: skipped
      {"ΑΣ\xCA\xB0", "ας\xCA\xB0"},
      {"ΑΣ\xED\xA0\x80", "ας\xED\xA0\x80"},  // a surrogate is not a letter
      {"\xED\xA0\x80Σ", "\xED\xA0\x80σ"},
      {"Α\xFFΣ", "α\xFFσ"},                  // nor is an invalid byte
      {"ΑΣ\xFF" "Β", "ας\xFF" "β"},
      {"\xF0\x90\x90\x80Σ", "\xF0\x90\x90\xA8ς"},  // four-byte cased letter before
  });
}

TEST(Lower, SurrogatesAndInvalidBytesKeptByteForByte) {
  expect_lower({
      {"A\xED\xA0\x80" "B", "a\xED\xA0\x80" "b"},
      {"\xED\xBF\xBF", "\xED\xBF\xBF"},
      {"\xED\xA0\x80\xED\xB0\x80" "X", "\xED\xA0\x80\xED\xB0\x80" "x"},
      {"\xFF\xC0\xAF" "X", "\xFF\xC0\xAF" "x"},
      {"Ф\xD0", "ф\xD0"},                    // truncated at the end
      {"\xD0Ф", "\xD0ф"},
      {"\xE0\x80\xAF\xF4\x90\x80\x80", "\xE0\x80\xAF\xF4\x90\x80\x80"},
      {"\x80\x80Ї", "\x80\x80ї"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
  });
}

TEST(Lower, AppendLowerHasNoContext) {
  const std::vector<std::pair<char32_t, std::string>> cases = {
      {'Q', "q"}, {'q', "q"}, {0x03A3, "σ"}, {0x0130, "i\xCC\x87"}, {0x212A, "k"},
      {0x0416, "ж"}, {0xD800, "\xED\xA0\x80"}, {0x10400, "\xF0\x90\x90\xA8"}};
  for (const auto& [cp, expected] : cases) {
    std::string out = "x";
    append_lower(out, cp);
    EXPECT_EQ(hex(out), hex("x" + expected)) << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(Lower, AsciiHelpersFoldOnlyAToZ) {
  EXPECT_EQ(ascii_lower("AZaz@[`{09"), "azaz@[`{09");
  EXPECT_EQ(ascii_lower("ОФІС Ä\xFF" "A\0B"s), "ОФІС Ä\xFF" "a\0b"s);

  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"Program Files", "PROGRAM files", true},
      {"", "", true},
      {"a", "b", false},
      {"abc", "ab", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by 0x20 but are not letters
      {"[", "{", false},
      {"О", "о", false},  // Cyrillic is not folded
      {"\xC3\x80", "\xC3\xA0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equal_ascii_ci(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

// ---------------------------------------------------------------- paths

namespace wp = winpath;
using Names = std::vector<std::string>;

TEST(WinPath, Components) {
  const std::vector<std::pair<std::string, Names>> cases = {
      {"", {}},
      {"\\\\\\", {}},
      {"/", {}},
      {"C:\\Windows\\..", {"C:", "Windows", ".."}},
      {"C:/a//b\\.\\", {"C:", "a", "b", "."}},
      {"c:", {"c:"}},
      {"C:x", {"C:", "x"}},
      {"\\\\server\\share\\x", {"\\\\server\\share", "x"}},
      {"//server/share//x/", {"\\\\server\\share", "x"}},
      {"\\\\server", {"\\\\server"}},
      {"\\\\?\\C:\\a\\b", {"C:", "a", "b"}},
      {"\\\\?\\UNC\\srv\\sh\\a", {"\\\\srv\\sh", "a"}},
      {"rel\\x", {"rel", "x"}},
      {"\\a\\", {"a"}},
  };
  for (const auto& [path, names] : cases) {
    EXPECT_EQ(wp::components(path), names) << path;
  }
}

TEST(WinPath, FileName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\a\\b.txt", "b.txt"}, {"C:/a/b", "b"}, {"C:\\a/b\\c", "c"},
      {"name", "name"},         {"C:\\a\\", ""}, {"", ""}};
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(wp::file_name(path), name) << path;
  }
}

TEST(WinPath, Parent) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"C:\\a\\b", "C:\\a"},
      {"C:\\a", "C:\\"},
      {"C:\\a\\b\\\\", "C:\\a"},
      {"C:/a//b", "C:/a"},
      {"C:\\", std::nullopt},
      {"C:", std::nullopt},
      {"C:\\\\", std::nullopt},
      {"\\\\server\\share\\x", "\\\\server\\share"},
      {"\\\\server\\share\\x\\y", "\\\\server\\share\\x"},
      {"\\\\server\\share", std::nullopt},
      {"\\\\server\\share\\", std::nullopt},
      {"\\\\?\\C:\\a", "\\\\?\\C:\\"},
      {"\\\\?\\C:\\", std::nullopt},
      {"\\\\?\\UNC\\srv\\sh\\x", "\\\\?\\UNC\\srv\\sh"},
      {"\\\\?\\UNC\\srv\\sh", std::nullopt},
      {"relative", std::nullopt},
      {"relative\\x", "relative"},
      {"", std::nullopt},
      {"\\\\\\", std::nullopt},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(wp::parent(path), expected) << path;
  }
}

TEST(WinPath, AbsoluteAndDriveRoot) {
  struct Case {
    std::string_view path;
    bool absolute, drive_root;
  };
  const Case cases[] = {
      {"C:\\x", true, false},
      {"c:/x", true, false},
      {"C:\\", true, true},
      {"C://", true, true},
      {"C:", false, true},
      {"C:x", false, false},
      {"\\\\server\\share\\x", true, false},
      {"\\\\server\\share", true, false},
      {"\\\\server", false, false},
      {"\\\\?\\C:\\x", true, false},
      {"\\\\?\\C:\\", true, true},
      {"\\\\?\\UNC\\srv\\sh\\x", true, false},
      {"\\x", false, false},
      {"x", false, false},
      {"1:\\x", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wp::is_absolute(c.path), c.absolute) << c.path;
    EXPECT_EQ(wp::is_drive_root(c.path), c.drive_root) << c.path;
  }
}

TEST(WinPath, Join) {
  struct Case {
    std::string_view base, rest;
    std::optional<std::string> joined;
  };
  const Case cases[] = {
      {"C:\\a", "b", "C:\\a\\b"},
      {"C:\\a\\\\", "\\\\b", "C:\\a\\b"},
      {"C:\\a/", "/b\\c", "C:\\a\\b\\c"},
      {"C:/a", "b/c", "C:/a\\b/c"},
      {"C:\\", "b", "C:\\b"},
      {"C:", "Program Files", "C:\\Program Files"},
      {"\\\\srv\\sh", "x", "\\\\srv\\sh\\x"},
      {"C:\\a", "", "C:\\a\\"},
      {"", "b", std::nullopt},
      {"", "\\b", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wp::join(c.base, c.rest), c.joined) << c.base << " + " << c.rest;
  }
}

TEST(WinPath, ExtendedLength) {
  const std::string name(300, 'n');
  const std::string long_drive = "C:\\dir/" + name;
  const std::string at_247 = "C:\\" + std::string(244, 'a');
  const std::string at_248 = at_247 + "b";
  std::string cyrillic_short = "C:\\";  // 245 units in 489 bytes
  for (int i = 0; i < 242; ++i) cyrillic_short += "ф";
  std::string astral_long = "C:\\";  // 249 units in 495 bytes
  for (int i = 0; i < 123; ++i) astral_long += "\xF0\x9F\x98\x80";

  struct Case {
    const char* what;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"short", "C:\\a/b", "C:\\a/b"},
      {"247 units", at_247, at_247},
      {"248 units", at_248, "\\\\?\\" + at_248},
      {"long, '/' turned", long_drive, "\\\\?\\C:\\dir\\" + name},
      {"repeated separators", "C:\\\\x//" + name, "\\\\?\\C:\\x\\" + name},
      {"counted in UTF-16 units", cyrillic_short, cyrillic_short},
      {"astral units count twice", astral_long, "\\\\?\\" + astral_long},
      {"UNC", "\\\\srv\\sh\\" + name, "\\\\?\\UNC\\srv\\sh\\" + name},
      {"UNC with '/'", "//srv/sh/" + name, "\\\\?\\UNC\\srv\\sh\\" + name},
      {"already extended", "\\\\?\\C:\\" + name, "\\\\?\\C:\\" + name},
      {"already extended UNC", "\\\\?\\UNC\\srv\\sh\\" + name, "\\\\?\\UNC\\srv\\sh\\" + name},
      {"device path", "\\\\.\\pipe\\" + name, "\\\\.\\pipe\\" + name},
      {"relative", name + "\\x", name + "\\x"},
      {"rooted", "\\" + name, "\\" + name},
      {"drive-relative", "C:" + name, "C:" + name},
      {"empty", "", ""},
      // "." and ".." resolved first: the extended-length form takes them as names.
      {"long with '..'", "C:\\zv\\out\\..\\out\\" + std::string(240, 'l') + ".txt",
       "\\\\?\\C:\\zv\\out\\" + std::string(240, 'l') + ".txt"},
      {"'..' never below the root", "C:\\..\\..\\" + name, "\\\\?\\C:\\" + name},
      {"UNC '..' stops at the share", "\\\\srv\\sh\\..\\" + name, "\\\\?\\UNC\\srv\\sh\\" + name},
      {"final separator kept", "C:\\" + name + "\\", "\\\\?\\C:\\" + name + "\\"},
      // Names the short form would change.
      {"final dot", "C:\\Office\\trailingdot.", "\\\\?\\C:\\Office\\trailingdot."},
      {"final blank", "C:\\Office\\trailing blank ", "\\\\?\\C:\\Office\\trailing blank "},
      {"folder with a final dot", "C:/Office/dotdir././f", "\\\\?\\C:\\Office\\dotdir.\\f"},
      {"dot name gone with '..'", "C:\\a.\\..\\b", "C:\\a.\\..\\b"},
      {"short with '.' and '..'", "C:\\x\\.\\y\\..\\z", "C:\\x\\.\\y\\..\\z"},
      {"device name", "C:\\dev\\nul.txt", "\\\\?\\C:\\dev\\nul.txt"},
      {"device name, blank before the dot", "C:\\dev\\Com1 .log", "\\\\?\\C:\\dev\\Com1 .log"},
      {"superscript port", "C:\\dev\\LPT\xC2\xB9", "\\\\?\\C:\\dev\\LPT\xC2\xB9"},
      {"no device", "C:\\dev\\com10\\console\\nul_x", "C:\\dev\\com10\\console\\nul_x"},
      {"UNC final dot", "\\\\srv\\sh\\x.", "\\\\?\\UNC\\srv\\sh\\x."},
      {"relative final dot", "x.", "x."},
      {"extended final dot", "\\\\?\\C:\\x.", "\\\\?\\C:\\x."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wp::to_extended_length(c.in), c.out);
  }
}

TEST(WinPath, LongestPath) {
  // A path of 32,767 characters, the system's limit.
  std::string path = "C:";
  size_t segments = 0;
  while (path.size() + 9 <= 32767) {
    path += (segments % 2 ? "\\Dir" : "/Ordn") + std::to_string(segments % 1000);
    ++segments;
  }
  path.append(32767 - path.size(), 'z');
  ASSERT_EQ(path.size(), 32767u);

  const std::string extended = wp::to_extended_length(path);
  ASSERT_EQ(extended.size(), 32767u + 4);
  EXPECT_EQ(extended.substr(0, 6), "\\\\?\\C:");
  EXPECT_EQ(extended.find('/'), std::string::npos);

  const Names names = wp::components(path);
  ASSERT_EQ(names.size(), segments + 1);
  EXPECT_EQ(names.front(), "C:");
  EXPECT_EQ(wp::components(extended), names);

  const std::optional<std::string> up = wp::parent(path);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(*up + path.substr(up->size(), 1) + std::string(wp::file_name(path)), path);
  const std::optional<std::string> joined = wp::join(*up, wp::file_name(path));
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(wp::components(*joined), names);
  EXPECT_EQ(wp::to_extended_length(extended), extended);
}

// ---------------------------------------------------------------- language

TEST(OneLine, ControlAndBidiCharactersBecomeTheMark) {
  const std::string mark = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"a\r\nb", "a" + mark + mark + "b"},
      {"tab\there", "tab" + mark + "here"},
      {"nul\0x"s, "nul" + mark + "x"},
      {"del\x7F", "del" + mark},
      {"nel\xC2\x85 csi\xC2\x9B", "nel" + mark + " csi" + mark},
      {"\xC2\xA0nbsp stays", "\xC2\xA0nbsp stays"},
      {"rlo\u202Eexe.txt", "rlo" + mark + "exe.txt"},
      {"\u202A\u202B\u202C\u202D", mark + mark + mark + mark},
      {"\u2066\u2067\u2068\u2069", mark + mark + mark + mark},
      {"\u2065\u206A\u2029 kept", "\u2065\u206A\u2029 kept"},
      {"Офіс \u2192 x", "Офіс \u2192 x"},
      {"lone \xED\xA0\x80 surrogate and \xFF byte", "lone \xED\xA0\x80 surrogate and \xFF byte"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(one_line_text(in), out) << in;
}

TEST(Language, SwitchIsSeenByTheNextText) {
  const Language before = current_language();
  set_language(Language::Ukrainian);
  EXPECT_EQ(tr("Так", "Yes"), "Так");
  std::thread([&] {
    set_language(Language::English);
  }).join();
  EXPECT_EQ(current_language(), Language::English);
  EXPECT_EQ(tr("Так", "Yes"), "Yes");
  set_language(before);
}

}  // namespace
}  // namespace zv
