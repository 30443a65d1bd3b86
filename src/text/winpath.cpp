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

// True when the root is followed by a separator: "C:\x" but not "C:x".
bool is_rooted(const Root& root) {
  return root.kind == RootKind::Unc || root.after > root.end;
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

// Appends `text` with every run of separators written as one '\'.
void append_normalized(std::string& out, std::string_view text) {
  bool in_separators = false;
  for (const char c : text) {
    if (is_separator(c)) {
      if (!in_separators) out.push_back('\\');
      in_separators = true;
    } else {
      out.push_back(c);
      in_separators = false;
    }
  }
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

bool equal(std::string_view a, std::string_view b) {
  const Root ra = parse_root(a);
  const Root rb = parse_root(b);
  if (ra.kind != rb.kind || is_rooted(ra) != is_rooted(rb)) return false;
  const std::vector<std::string> ca = split(a, ra);
  const std::vector<std::string> cb = split(b, rb);
  if (ca.size() != cb.size()) return false;
  for (size_t i = 0; i < ca.size(); ++i) {
    if (ca[i] != cb[i] && to_lower(ca[i]) != to_lower(cb[i])) return false;
  }
  return true;
}

std::string to_extended_length(std::string_view path) {
  // "\\?\..." is already in that form; "\\.\..." names a device.
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
    return std::string(path);
  }
  if (utf16_length(path) < kExtendedLengthFrom) return std::string(path);
  const Root root = parse_root(path);
  std::string out;
  if (root.kind == RootKind::Drive && root.after > root.end) {
    out.reserve(kExtendedPrefix.size() + path.size());
    out.append(kExtendedPrefix);
    append_normalized(out, path);
  } else if (root.kind == RootKind::Unc && !root.server.empty()) {
    out.reserve(kExtendedUncPrefix.size() + path.size());
    out.append(kExtendedUncPrefix);
    append_normalized(out, path.substr(2));
  } else {
    out = path;
  }
  return out;
}

}  // namespace zv::winpath
