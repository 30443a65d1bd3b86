// Windows path handling: roots, components, parent, join, compare and the
// extended-length form.
#include "text/winpath.h"

#include "text/lower.h"
#include "text/utf.h"

namespace zv::winpath {

namespace {

constexpr std::string_view kExtendedPrefix = "\\\\?\\";
constexpr std::string_view kExtendedUncPrefix = "\\\\?\\UNC\\";

// Paths from this length on (in UTF-16 units) get the extended-length form.
constexpr size_t kExtendedLengthFrom = 248;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

enum class RootKind { None, Drive, Unc, Rooted };

// The root of a path. `start` is where the root begins once an extended-length
// prefix is skipped; [start, end) is the root text without the separators
// after it ("C:", "\\server\share", "" for rooted and relative paths);
// `after` is past those separators.
struct Root {
  RootKind kind = RootKind::None;
  size_t start = 0;
  size_t end = 0;
  size_t after = 0;
  std::string_view server;
  std::string_view share;
};

size_t skip_separators(std::string_view path, size_t i) {
  while (i < path.size() && is_separator(path[i])) ++i;
  return i;
}

size_t skip_name(std::string_view path, size_t i) {
  while (i < path.size() && !is_separator(path[i])) ++i;
  return i;
}

// Reads "server\share" from `i` on.
void read_unc(std::string_view path, size_t i, Root& root) {
  root.kind = RootKind::Unc;
  const size_t server_end = skip_name(path, i);
  root.server = path.substr(i, server_end - i);
  const size_t share_begin = skip_separators(path, server_end);
  const size_t share_end = skip_name(path, share_begin);
  root.share = path.substr(share_begin, share_end - share_begin);
  root.end = root.share.empty() ? server_end : share_end;
  root.after = skip_separators(path, root.end);
}

bool starts_with_unc_marker(std::string_view path, size_t i) {
  return path.size() >= i + 4 && equal_ascii_ci(path.substr(i, 3), "UNC") &&
         is_separator(path[i + 3]);
}

Root parse_root(std::string_view path) {
  Root root;
  size_t i = 0;
  if (path.substr(0, kExtendedPrefix.size()) == kExtendedPrefix) {
    i = kExtendedPrefix.size();
    if (starts_with_unc_marker(path, i)) {
      root.start = i;
      read_unc(path, skip_separators(path, i + 4), root);
      return root;
    }
  }
  root.start = i;
  const size_t n = path.size();
  if (n >= i + 2 && is_letter(path[i]) && path[i + 1] == ':') {
    root.kind = RootKind::Drive;
    root.end = i + 2;
    root.after = skip_separators(path, root.end);
  } else if (i == 0 && n >= 3 && is_separator(path[0]) && is_separator(path[1]) &&
             !is_separator(path[2])) {
    read_unc(path, 2, root);
  } else if (i < n && is_separator(path[i])) {
    root.kind = RootKind::Rooted;
    root.end = i;
    root.after = skip_separators(path, i);
  } else {
    root.end = i;
    root.after = i;
  }
  return root;
}

void append_names(std::string_view path, size_t i, std::vector<std::string>& out) {
  const size_t n = path.size();
  while (true) {
    i = skip_separators(path, i);
    if (i >= n) return;
    const size_t e = skip_name(path, i);
    out.emplace_back(path.substr(i, e - i));
    i = e;
  }
}

std::vector<std::string> split(std::string_view path, const Root& root) {
  std::vector<std::string> out;
  if (root.kind == RootKind::Drive) {
    out.emplace_back(path.substr(root.start, 2));
  } else if (root.kind == RootKind::Unc) {
    std::string first = "\\\\";
    first.append(root.server);
    if (!root.share.empty()) {
      first.push_back('\\');
      first.append(root.share);
    }
    out.push_back(std::move(first));
  }
  append_names(path, root.end, out);
  return out;
}

size_t utf16_length(std::string_view text) {
  size_t units = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      ++units;
    } else {
      units += next_code_point(text, pos) >= 0x10000 ? 2 : 1;
    }
  }
  return units;
}

}  // namespace

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> components(std::string_view path) {
  return split(path, parse_root(path));
}

std::string_view file_name(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !is_separator(path[i - 1])) --i;
  return path.substr(i);
}

std::optional<std::string> parent(std::string_view path) {
  const Root root = parse_root(path);
  // The part of the path no parent can remove: the root with the separators
  // after it ("C:\"), a UNC share, the leading separators of a rooted path.
  const size_t keep = root.kind == RootKind::Unc ? root.end : root.after;
  size_t e = path.size();
  while (e > keep && is_separator(path[e - 1])) --e;
  if (e <= keep) return std::nullopt;
  while (e > keep && !is_separator(path[e - 1])) --e;
  while (e > keep && is_separator(path[e - 1])) --e;
  if (e <= root.start) return std::nullopt;
  return std::string(path.substr(0, e));
}

bool is_absolute(std::string_view path) {
  const Root root = parse_root(path);
  switch (root.kind) {
    case RootKind::Drive:
      return root.after > root.end;
    case RootKind::Unc:
      return !root.server.empty() && !root.share.empty();
    default:
      return false;
  }
}

bool is_drive_root(std::string_view path) {
  const Root root = parse_root(path);
  return root.kind == RootKind::Drive && root.after == path.size();
}

std::optional<std::string> join(std::string_view base, std::string_view rest) {
  if (base.empty()) return std::nullopt;
  size_t base_end = base.size();
  while (base_end > 0 && is_separator(base[base_end - 1])) --base_end;
  size_t rest_begin = 0;
  while (rest_begin < rest.size() && is_separator(rest[rest_begin])) ++rest_begin;
  std::string out;
  out.reserve(base_end + 1 + rest.size() - rest_begin);
  out.append(base.substr(0, base_end));
  out.push_back('\\');
  out.append(rest.substr(rest_begin));
  return out;
}

bool needs_exact_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return true;
  // A DOS device name, alone or with an extension ("NUL", "con.txt",
  // "COM1 .log"): outside the extended-length form it names the device.
  std::string_view base = name.substr(0, name.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (equal_ascii_ci(base, device)) return true;
  }
  if (base.size() < 4 || !(equal_ascii_ci(base.substr(0, 3), "COM") || equal_ascii_ci(base.substr(0, 3), "LPT"))) {
    return false;
  }
  const std::string_view number = base.substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::string to_extended_length(std::string_view path) {
  // "\\?\..." is already in that form; "\\.\..." names a device.
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
    return std::string(path);
  }
  const Root root = parse_root(path);
  const bool drive = root.kind == RootKind::Drive && root.after > root.end;
  const bool unc = root.kind == RootKind::Unc && !root.server.empty() && !root.share.empty();
  if (!drive && !unc) return std::string(path);

  // The components as the system resolves them: "." dropped, ".." taking the
  // one before it away (never the root).
  std::vector<std::string> names;
  append_names(path, root.end, names);
  std::vector<std::string> resolved;
  for (std::string& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    resolved.push_back(std::move(name));
  }
  bool exact = false;
  for (const std::string& name : resolved) exact = exact || needs_exact_name(name);
  std::string out = drive ? std::string(kExtendedPrefix) + std::string(path.substr(root.start, 2))
                          : std::string(kExtendedUncPrefix) + std::string(root.server) + "\\" +
                                std::string(root.share);
  if (resolved.empty()) out += '\\';
  for (const std::string& name : resolved) {
    out += '\\';
    out += name;
  }
  // A final separator stays: it asks for a folder.
  if (!resolved.empty() && is_separator(path.back())) out += '\\';
  // The resolved path's length in its short form: without "\\?\", or with
  // "\\" in place of "\\?\UNC\".
  const size_t short_length = utf16_length(out) - (drive ? kExtendedPrefix.size() : kExtendedUncPrefix.size() - 2);
  if (!exact && utf16_length(path) < kExtendedLengthFrom && short_length < kExtendedLengthFrom) {
    return std::string(path);
  }
  return out;
}

}  // namespace zv::winpath
