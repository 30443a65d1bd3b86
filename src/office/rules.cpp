#include "office/rules.h"

#include <algorithm>
#include <array>
#include <vector>

#include "text/lower.h"
#include "text/trim.h"
#include "text/utf.h"

namespace zv {

namespace {

constexpr std::array<std::string_view, 11> kOfficeStems = {
    "winword", "excel", "powerpnt", "outlook", "onenote", "onenotem",
    "msaccess", "mspub", "lync", "infopath", "groove"};
constexpr std::array<std::string_view, 1> kVisioStems = {"visio"};
constexpr std::array<std::string_view, 1> kProjectStems = {"winproj"};

constexpr std::array<std::string_view, 22> kOfficeEntryKeywords = {
    "Microsoft Office", "Microsoft 365", "Office 16", "Office 15", "Office 365",
    "Office Professional", "Office Home", "Office Standard", "Office Personal", "Click-to-Run",
    "Office профес", "Office для дому", "Microsoft Word", "Microsoft Excel",
    "Microsoft PowerPoint", "Microsoft Outlook", "Microsoft OneNote", "Microsoft Access",
    "Microsoft Publisher", "Microsoft Visio", "Microsoft Project", "OfficeClickToRun"};
constexpr std::array<std::string_view, 3> kVisioKeywords = {"visio", "vispro", "visstd"};
constexpr std::array<std::string_view, 6> kProjectKeywords = {
    "microsoft project", "projectpro", "projectstd", "prjpro", "prjstd", "project mui"};

constexpr std::string_view kOfficeGuidTail = "0000000FF1CE}";

// A lower-cased copy of a text with, for each byte position of the copy that
// starts a character, the position of that character in the original. A
// character whose lower-case form has another byte length (U+212A KELVIN SIGN
// is three bytes, its "k" one) still maps to exactly its own bytes.
struct LoweredText {
  std::string lower;
  std::vector<size_t> original_at;  // npos inside a character's lower-case form

  explicit LoweredText(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      size_t start = pos;
      char32_t cp = next_code_point(text, pos);
      original_at.resize(lower.size() + 1, std::string_view::npos);
      original_at[lower.size()] = start;
      if (cp == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
        lower.append(text.substr(start, pos - start));  // invalid bytes stay as they are
      } else {
        append_lower(lower, cp);
      }
    }
    original_at.resize(lower.size() + 1, std::string_view::npos);
    original_at[lower.size()] = text.size();
  }
  // The original position of a position in `lower`, absent inside a character.
  std::optional<size_t> original(size_t lower_pos) const {
    if (lower_pos >= original_at.size() || original_at[lower_pos] == std::string_view::npos) {
      return std::nullopt;
    }
    return original_at[lower_pos];
  }
};

template <size_t N>
bool contains_any(std::string_view lowered, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return lowered.find(w) != std::string_view::npos; });
}

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::span<const std::string_view> family_executables(ProductFamily family) {
  switch (family) {
    case ProductFamily::Visio: return kVisioStems;
    case ProductFamily::Project: return kProjectStems;
    case ProductFamily::Office: return kOfficeStems;
    default: return {};
  }
}

bool contains_ci(std::string_view haystack, std::string_view needle) {
  return to_lower(haystack).find(to_lower(needle)) != std::string::npos;
}

bool is_office_path(std::string_view path) {
  const std::string lower = to_lower(path);
  return lower.find("\\microsoft office") != std::string::npos ||
         lower.find("\\clicktorun") != std::string::npos ||
         lower.find("\\microsoft shared\\office1") != std::string::npos;
}

bool names_office_folder(std::string_view target) {
  if (contains_ci(target, kOfficeGuidTail)) return true;
  const std::string lower = to_lower(target);
  if (lower.find("\\clicktorun") != std::string::npos) return true;
  if (lower.find("\\microsoft shared\\office1") != std::string::npos) return true;
  constexpr std::string_view kOfficeFolder = "\\microsoft office";
  for (size_t at = lower.find(kOfficeFolder); at != std::string::npos;
       at = lower.find(kOfficeFolder, at + 1)) {
    std::string_view rest = std::string_view(lower).substr(at + kOfficeFolder.size());
    if (rest.empty() || rest.front() == '\\' || rest.front() == '/') return true;
    if (rest.front() != ' ') continue;
    rest.remove_prefix(1);
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits > 0 && (digits == rest.size() || rest[digits] == '\\' || rest[digits] == '/')) return true;
  }
  return false;
}

std::optional<std::string> exe_from_command(std::string_view command) {
  command = trim_white_space(command);
  if (command.empty()) return std::nullopt;
  if (command.front() == '"') {
    std::string_view rest = command.substr(1);
    std::string_view path = rest.substr(0, rest.find('"'));
    if (path.empty()) return std::nullopt;
    return std::string(path);
  }
  LoweredText lowered(command);
  size_t at = lowered.lower.find(".exe");
  if (at == std::string::npos) return std::nullopt;
  auto end = lowered.original(at + 4);
  if (!end) return std::nullopt;
  return std::string(command.substr(0, *end));
}

bool is_office_guid(std::string_view text) {
  return text.size() == 38 && text.front() == '{' && ascii_lower(text.substr(25)) == ascii_lower(kOfficeGuidTail);
}

std::optional<std::string> guid_group2(std::string_view text) {
  while (!text.empty() && (text.front() == '{' || text.front() == '}')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '{' || text.back() == '}')) text.remove_suffix(1);
  size_t first = text.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(first + 1);
  return to_lower(rest.substr(0, rest.find('-')));
}

std::string swap_char_pairs(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

std::optional<std::string> packed_to_guid(std::string_view packed) {
  if (packed.size() != 32) return std::nullopt;
  if (std::any_of(packed.begin(), packed.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    return std::nullopt;
  }
  auto reversed = [&](size_t from, size_t count) {
    std::string piece(packed.substr(from, count));
    std::reverse(piece.begin(), piece.end());
    return piece;
  };
  std::string guid = "{" + reversed(0, 8) + "-" + reversed(8, 4) + "-" + reversed(12, 4) + "-" +
                     swap_char_pairs(packed.substr(16, 4)) + "-" + swap_char_pairs(packed.substr(20, 12)) + "}";
  for (char& c : guid) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return guid;
}

std::optional<ProductToRemove> parse_productstoremove(std::string_view command) {
  constexpr std::string_view kKey = "productstoremove=";
  LoweredText lowered(command);
  size_t at = lowered.lower.find(kKey);
  if (at == std::string::npos) return std::nullopt;
  auto start = lowered.original(at + kKey.size());
  if (!start) return std::nullopt;

  std::string_view rest = command.substr(*start);
  size_t pos = 0;
  size_t token_begin = rest.size();
  while (pos < rest.size()) {  // skip white space
    size_t here = pos;
    if (!is_white_space(next_code_point(rest, pos))) {
      token_begin = here;
      break;
    }
  }
  size_t token_end = token_begin;
  pos = token_begin;
  while (pos < rest.size()) {
    if (is_white_space(next_code_point(rest, pos))) break;
    token_end = pos;
  }
  std::string_view token = rest.substr(token_begin, token_end - token_begin);
  if (token.empty()) return std::nullopt;

  size_t dot = token.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view product = token.substr(0, dot);
  if (product.empty() || !std::all_of(product.begin(), product.end(), is_ascii_alnum)) return std::nullopt;
  std::string_view after = token.substr(dot + 1);
  std::string culture;
  if (size_t first = after.find('_'); first != std::string_view::npos) {
    std::string_view second = after.substr(first + 1);
    culture = std::string(second.substr(0, second.find('_')));
  }
  return ProductToRemove{std::string(product), std::move(culture)};
}

bool is_office_key_name(std::string_view subkey) {
  const std::string lowered = to_lower(subkey);
  for (std::string_view word : {"o365", "proplusretail", "clicktorun"}) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return lowered.ends_with(to_lower(kOfficeGuidTail));
}

bool is_office_entry(std::string_view display_name, std::string_view subkey) {
  if (is_office_key_name(subkey)) return true;
  const std::string lowered = to_lower(display_name);
  return std::any_of(kOfficeEntryKeywords.begin(), kOfficeEntryKeywords.end(),
                     [&](std::string_view k) { return lowered.find(to_lower(k)) != std::string::npos; });
}

bool is_microsoft_publisher(std::string_view publisher) {
  constexpr std::string_view kMicrosoft = "microsoft";
  const std::string lowered = to_lower(trim_white_space(publisher));
  if (!lowered.starts_with(kMicrosoft)) return false;
  // The word ends there: "Microsoft", "Microsoft Corporation", "Microsoft, Inc.", "Microsoft Corp.".
  std::string_view rest = std::string_view(lowered).substr(kMicrosoft.size());
  if (rest.empty() || rest.front() == ',' || rest.front() == '.') return true;
  size_t pos = 0;
  return is_white_space(next_code_point(rest, pos));
}

bool is_microsoft_registration(std::string_view subkey, std::string_view publisher) {
  if (!trim_white_space(publisher).empty()) return is_microsoft_publisher(publisher);
  return is_office_key_name(subkey);
}

bool is_click_to_run_component(std::string_view subkey, std::string_view display_name) {
  if (contains_ci(display_name, "Click-to-Run")) return true;
  if (!is_office_guid(subkey)) return false;
  auto group = guid_group2(subkey);
  return group && (*group == "007e" || *group == "008c" || *group == "008f" || *group == "00dd");
}

ProductFamily family_of(std::string_view subkey, std::string_view display_name) {
  std::string s = to_lower(std::string(subkey) + " " + std::string(display_name));
  if (contains_any(s, kVisioKeywords)) return ProductFamily::Visio;
  if (contains_any(s, kProjectKeywords)) return ProductFamily::Project;
  if (is_office_guid(subkey)) {
    if (auto group = guid_group2(subkey)) {
      if (*group == "0051" || *group == "0053" || *group == "0054" || *group == "0057") return ProductFamily::Visio;
      if (*group == "003a" || *group == "003b" || *group == "00b4") return ProductFamily::Project;
    }
  }
  return ProductFamily::Office;
}

std::optional<std::string_view> app_name(std::string_view stem) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kNames = {{
      {"winword", "Word"}, {"excel", "Excel"}, {"powerpnt", "PowerPoint"}, {"outlook", "Outlook"},
      {"onenote", "OneNote"}, {"msaccess", "Access"}, {"mspub", "Publisher"},
      {"lync", "Skype for Business"}, {"infopath", "InfoPath"}, {"visio", "Visio"}, {"winproj", "Project"},
  }};
  for (const auto& [s, name] : kNames) {
    if (s == stem) return name;
  }
  return std::nullopt;
}

}  // namespace zv
