// The simulated file system: drives with folder trees, files with sizes and
// attributes, junctions and symbolic links, files held open, free space.
#include <algorithm>

#include "os/sim/state.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint64_t kDefaultFreeBytes = 100ull << 30;
constexpr size_t kMaxPathUnits = 32767;
constexpr size_t kMaxShortPathUnits = 260;  // MAX_PATH, the terminating NUL included
constexpr int kMaxLinkDepth = 63;  // the system's limit of reparse points in one open

constexpr uint32_t kErrNotSupported = sys::err::not_supported;
constexpr uint32_t kErrDirectory = 267;  // ERROR_DIRECTORY
constexpr uint32_t kErrFilenameTooLong = 206;
constexpr uint32_t kErrCantResolve = 1921;
constexpr uint32_t kDriveNoRootDir = 1;

// What SetFileAttributesW can change.
constexpr uint32_t kSettableAttributes = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x1000 | 0x2000;

bool is_sep(char16_t c) { return c == u'\\' || c == u'/'; }

bool starts_with(WideView text, WideView prefix) { return text.substr(0, prefix.size()) == prefix; }

// GetFileAttributesW reports FILE_ATTRIBUTE_NORMAL for a file without any.
uint32_t reported_attributes(const FileNode& node) {
  return node.attributes == 0 ? sys::file::attribute_normal : node.attributes;
}

sys::FindData find_data(const FileNode& node, Wide name) {
  sys::FindData data;
  data.attributes = reported_attributes(node);
  data.size = node.is_directory() ? 0 : node.size;
  data.reparse_tag = (node.attributes & sys::file::attribute_reparse_point) ? node.reparse_tag : 0;
  data.name = std::move(name);
  return data;
}

std::unique_ptr<FileNode> new_folder(Wide name, uint32_t attributes = 0) {
  auto node = std::make_unique<FileNode>();
  node->name = std::move(name);
  node->attributes = attributes | sys::file::attribute_directory;
  return node;
}

Drive& ensure_drive(Machine::State& s, char letter) {
  Drive& d = s.drives[letter];
  if (!d.root) {
    d.free_bytes = kDefaultFreeBytes;
    d.root = new_folder(u"");
  }
  return d;
}

// The path a link points to: absolute, or relative to the link's folder.
std::optional<ParsedPath> link_target_path(const FileNode& link, char drive,
                                           const std::vector<Wide>& link_parts) {
  uint32_t error = 0;
  const Wide target = wide_from_wtf8(link.link_target);
  if (target.size() >= 2 && target[1] == u':') return parse_path(target, error);
  std::vector<Wide> folder(link_parts.begin(), link_parts.end() - 1);
  Wide full = wide_from_wtf8(path_text(drive, folder));
  if (!is_sep(full.back())) full += u'\\';
  return parse_path(full + target, error);
}

}  // namespace

std::string path_text(char drive, const std::vector<Wide>& parts) {
  std::string text{drive, ':'};
  if (parts.empty()) return text + "\\";
  for (const Wide& part : parts) {
    text += '\\';
    text += wtf8_from_wide(part);
  }
  return text;
}

namespace {

// What Win32 does to one component of a path outside the extended-length
// form before the file system sees it: a component followed by a separator
// loses one final dot; the last one loses all its final dots and blanks
// ("WINWORD.EXE." and "WINWORD.EXE " name WINWORD.EXE).
Wide win32_component(WideView part, bool last) {
  Wide out(part);
  if (!last) {
    if (!out.empty() && out.back() == u'.') out.pop_back();
    return out;
  }
  while (!out.empty() && (out.back() == u'.' || out.back() == u' ')) out.pop_back();
  return out;
}

}  // namespace

std::optional<ParsedPath> parse_path(WideView path, uint32_t& error, Names names) {
  error = sys::err::path_not_found;
  if (path.size() > kMaxPathUnits) {
    error = kErrFilenameTooLong;
    return std::nullopt;
  }
  const bool extended = starts_with(path, u"\\\\?\\");
  if (extended) path.remove_prefix(4);
  const bool win32 = names == Names::Win32 && !extended;
  // Only drive paths: no UNC shares, no current directory.
  if (path.size() < 2 || path[1] != u':') return std::nullopt;
  ParsedPath out;
  out.drive = drive_letter(path[0]);
  if (out.drive == 0) return std::nullopt;
  path.remove_prefix(2);
  if (!path.empty() && !is_sep(path.front())) return std::nullopt;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && !is_sep(path[end])) ++end;
    const WideView part = path.substr(start, end - start);
    const bool last = end == path.size();
    start = end + 1;
    if (part.empty()) continue;
    if (!extended && part == u".") continue;
    if (!extended && part == u"..") {
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    Wide name = win32 ? win32_component(part, last) : Wide(part);
    if (name.empty()) continue;  // "C:\x\..." names C:\x
    out.parts.push_back(std::move(name));
  }
  // "C:\x\" names x as a folder only: with a file there the call fails.
  out.trailing_separator = !out.parts.empty() && !path.empty() && is_sep(path.back());
  out.text = path_text(out.drive, out.parts);
  // Outside the extended-length form a path is limited to MAX_PATH once it
  // is resolved (Windows' default, long paths not enabled for the system).
  if (win32 && wide_from_wtf8(out.text).size() >= kMaxShortPathUnits) {
    error = kErrFilenameTooLong;
    return std::nullopt;
  }
  error = sys::err::success;
  return out;
}

ParsedPath parse_path_or_die(std::string_view path) {
  uint32_t error = 0;
  // The machine's own entries are named exactly as given.
  auto parsed = parse_path(wide_from_wtf8(path), error, Names::Exact);
  if (!parsed) fatal("not an absolute drive path: " + std::string(path));
  return *parsed;
}

Resolved resolve(Machine::State& s, const ParsedPath& path, bool follow_final, int depth) {
  Resolved r;
  auto drive = s.drives.find(path.drive);
  if (drive == s.drives.end()) {
    r.error = sys::err::path_not_found;
    return r;
  }
  r.drive = path.drive;
  r.node = drive->second.root.get();
  for (size_t i = 0; i < path.parts.size(); ++i) {
    const bool last = i + 1 == path.parts.size();
    if (!r.node->is_directory()) {
      r.error = sys::err::path_not_found;
      return r;
    }
    auto it = r.node->children.find(fold(path.parts[i]));
    if (it == r.node->children.end()) {
      r.error = last ? sys::err::file_not_found : sys::err::path_not_found;
      return r;
    }
    r.parent = r.node;
    r.node = it->second.get();
    r.parts.push_back(r.node->name);
    if (!r.node->is_link() || (last && !follow_final)) continue;
    if (depth >= kMaxLinkDepth) {
      r.error = kErrCantResolve;
      return r;
    }
    auto target = link_target_path(*r.node, r.drive, r.parts);
    Resolved t;
    if (target) t = resolve(s, *target, true, depth + 1);
    if (!target || t.error != 0) {
      r.error = (target && t.error == kErrCantResolve) ? kErrCantResolve
                : last                                ? sys::err::file_not_found
                                                      : sys::err::path_not_found;
      return r;
    }
    r = std::move(t);
  }
  // A separator after a file name: the file is taken for a folder on the way
  // (ERROR_PATH_NOT_FOUND, as Wine and Windows' file calls give it).
  if (path.trailing_separator && !r.node->is_directory()) r.error = sys::err::path_not_found;
  return r;
}

namespace {

// The folder that will hold the last component of `path`, created with its
// missing parents; links on the way are followed.
FileNode& ensure_parent(Machine::State& s, const ParsedPath& path) {
  if (path.parts.empty()) fatal("a drive root cannot be created: " + path.text);
  FileNode* node = ensure_drive(s, path.drive).root.get();
  ParsedPath prefix{path.drive, {}, {}};
  for (size_t i = 0; i + 1 < path.parts.size(); ++i) {
    prefix.parts.push_back(path.parts[i]);
    auto& slot = node->children[fold(path.parts[i])];
    if (!slot) slot = new_folder(path.parts[i]);
    if (slot->is_link()) {
      Resolved r = resolve(s, prefix, true);
      if (r.error != 0 || !r.node->is_directory()) fatal("cannot create below the link " + path.text);
      node = r.node;
    } else if (!slot->is_directory()) {
      fatal("cannot create below the file of " + path.text);
    } else {
      node = slot.get();
    }
  }
  return *node;
}

FileNode& existing_entry(Machine::State& s, std::string_view path) {
  Resolved r = resolve(s, parse_path_or_die(path), false);
  if (r.error != 0) fatal("no such entry: " + std::string(path));
  return *r.node;
}

void add_link(Machine::State& s, std::string_view path, std::string_view target, uint32_t attributes,
              uint32_t tag) {
  const ParsedPath parsed = parse_path_or_die(path);
  FileNode& parent = ensure_parent(s, parsed);
  auto& slot = parent.children[fold(parsed.parts.back())];
  if (slot) fatal("the entry already exists: " + parsed.text);
  slot = std::make_unique<FileNode>();
  slot->name = parsed.parts.back();
  slot->attributes = attributes | sys::file::attribute_reparse_point;
  slot->reparse_tag = tag;
  slot->link_target = std::string(target);
}

// The bytes of a file, or of every file below a folder (links count nothing).
uint64_t total_size(const FileNode& node) {
  if (node.is_link()) return 0;
  uint64_t total = node.is_directory() ? 0 : node.size;
  for (const auto& [folded, child] : node.children) total += total_size(*child);
  return total;
}

void collect_paths(const FileNode& node, char drive, std::vector<Wide>& parts,
                   std::vector<std::string>& out) {
  for (const auto& [folded, child] : node.children) {
    parts.push_back(child->name);
    out.push_back(path_text(drive, parts));
    collect_paths(*child, drive, parts, out);
    parts.pop_back();
  }
}

}  // namespace

// ---- Machine API -------------------------------------------------------------

void Machine::add_folder(std::string_view path, uint32_t attributes) {
  auto l = lock(*state_);
  const ParsedPath parsed = parse_path_or_die(path);
  if (parsed.parts.empty()) {
    ensure_drive(*state_, parsed.drive);
    return;
  }
  FileNode& parent = ensure_parent(*state_, parsed);
  auto& slot = parent.children[fold(parsed.parts.back())];
  if (!slot) {
    slot = new_folder(parsed.parts.back(), attributes);
  } else if (slot->is_directory() && !(slot->attributes & sys::file::attribute_reparse_point)) {
    slot->attributes = attributes | sys::file::attribute_directory;
  } else {
    fatal("a file or link is in the way of the folder " + parsed.text);
  }
}

void Machine::add_file(std::string_view path, uint64_t size, uint32_t attributes) {
  auto l = lock(*state_);
  const ParsedPath parsed = parse_path_or_die(path);
  FileNode& parent = ensure_parent(*state_, parsed);
  auto& slot = parent.children[fold(parsed.parts.back())];
  if (slot && (slot->attributes & (sys::file::attribute_directory | sys::file::attribute_reparse_point))) {
    fatal("a folder or link is in the way of the file " + parsed.text);
  }
  if (!slot) {
    slot = std::make_unique<FileNode>();
    slot->name = parsed.parts.back();
  }
  slot->size = size;
  // Like a file the program creates (and every file Windows creates), with
  // the archive attribute.
  slot->attributes = (attributes | sys::file::attribute_archive) &
                     ~(sys::file::attribute_directory | sys::file::attribute_normal);
}

void Machine::add_junction(std::string_view path, std::string_view target) {
  auto l = lock(*state_);
  add_link(*state_, path, target, sys::file::attribute_directory, sys::file::reparse_tag_mount_point);
}

void Machine::add_symlink(std::string_view path, std::string_view target, bool directory) {
  auto l = lock(*state_);
  add_link(*state_, path, target, directory ? sys::file::attribute_directory : sys::file::attribute_archive,
           sys::file::reparse_tag_symlink);
}

void Machine::set_reparse_tag(std::string_view path, uint32_t tag) {
  auto l = lock(*state_);
  FileNode& node = existing_entry(*state_, path);
  node.attributes |= sys::file::attribute_reparse_point;
  node.reparse_tag = tag;
}

void Machine::hold_open(std::string_view path) {
  auto l = lock(*state_);
  ++existing_entry(*state_, path).open_count;
}

void Machine::release(std::string_view path) {
  auto l = lock(*state_);
  FileNode& node = existing_entry(*state_, path);
  if (node.open_count == 0) fatal("release of an entry that is not held open: " + std::string(path));
  --node.open_count;
}

void Machine::set_file_contents(std::string_view path, std::vector<uint8_t> bytes) {
  auto l = lock(*state_);
  add_file(path, bytes.size());
  existing_entry(*state_, path).contents = std::move(bytes);
}

std::optional<std::vector<uint8_t>> Machine::file_contents(std::string_view path) const {
  auto l = lock(*state_);
  Resolved r = resolve(*state_, parse_path_or_die(path), true);
  if (r.error != 0 || r.node->is_directory()) return std::nullopt;
  std::vector<uint8_t> bytes = r.node->contents;
  bytes.resize(r.node->size);
  return bytes;
}

void Machine::remove_entry(std::string_view path) {
  auto l = lock(*state_);
  Resolved r = resolve(*state_, parse_path_or_die(path), false);
  if (r.error != 0 || r.parent == nullptr) return;
  state_->drives[r.drive].free_bytes += total_size(*r.node);
  r.parent->children.erase(fold(r.node->name));
}

bool Machine::exists(std::string_view path) const { return file_info(path).has_value(); }

std::optional<FileInfo> Machine::file_info(std::string_view path) const {
  auto l = lock(*state_);
  Resolved r = resolve(*state_, parse_path_or_die(path), false);
  if (r.error != 0) return std::nullopt;
  const FileNode& n = *r.node;
  return FileInfo{reported_attributes(n), n.size, n.reparse_tag, n.link_target, n.owner, n.dacl,
                  n.dacl_protected};
}

std::vector<std::string> Machine::all_paths() const {
  auto l = lock(*state_);
  std::vector<std::string> out;
  for (const auto& [letter, drive] : state_->drives) {
    std::vector<Wide> parts;
    collect_paths(*drive.root, letter, parts, out);
  }
  return out;
}

}  // namespace zv::sim

// ---- Primitives ----------------------------------------------------------------

namespace zv::sys {

using sim::FileNode;
using sim::Installed;
using sim::ParsedPath;
using sim::Resolved;

namespace {

// Parses the path and checks the call's fault; the parsed path on success.
uint32_t begin(sim::Machine::State& s, WideView path, sim::Call call, ParsedPath& out) {
  if (sim::holds_nul(path)) return err::invalid_name;
  uint32_t error = 0;
  auto parsed = sim::parse_path(path, error);
  // A relative path ("name", "a\b"; not "\x" nor "C:x") resolves against
  // the current directory.
  if (!parsed && !s.current_directory.empty() && !path.empty() && path[0] != u'\\' && path[0] != u'/' &&
      !(path.size() >= 2 && path[1] == u':')) {
    parsed = sim::parse_path(s.current_directory + u"\\" + Wide(path), error);
  }
  const std::string subject = parsed ? parsed->text : wtf8_from_wide(path);
  if (auto code = s.fault(call, subject)) return *code;
  if (!parsed) return error;
  out = std::move(*parsed);
  return err::success;
}

// Removes a resolved entry from its folder; a file's size becomes free space.
void unlink(sim::Machine::State& s, const Resolved& r) {
  s.drives[r.drive].free_bytes += r.node->is_directory() ? 0 : r.node->size;
  r.parent->children.erase(sim::fold(r.node->name));
}

bool is_directory_link(const FileNode& node) {
  return node.is_directory() && (node.attributes & file::attribute_reparse_point) != 0;
}

uint32_t list_folder(sim::Machine::State& s, const ParsedPath& folder, std::vector<FindData>& entries) {
  Resolved r = sim::resolve(s, folder, true);
  if (r.error == err::file_not_found) return err::path_not_found;
  if (r.error != 0) return r.error;
  if (!r.node->is_directory()) return sim::kErrDirectory;
  // Like NTFS: "." and ".." first (a drive root has neither), then the
  // entries sorted by their folded names.
  if (r.parent != nullptr) {
    entries.push_back(sim::find_data(*r.node, u"."));
    entries.push_back(sim::find_data(*r.parent, u".."));
  }
  for (const auto& [folded, child] : r.node->children) entries.push_back(sim::find_data(*child, child->name));
  return entries.empty() ? err::file_not_found : err::success;
}

}  // namespace

uint32_t find_first_file(WideView pattern, FindHandle& out, FindData& data) {
  Installed s("find_first_file");
  out.reset();
  size_t cut = pattern.size();
  while (cut > 0 && !sim::is_sep(pattern[cut - 1])) --cut;
  const WideView tail = pattern.substr(cut);
  const bool list = tail == u"*" || tail == u"*.*";
  if (!list && tail.find_first_of(u"*?<>\"") != WideView::npos) return sim::kErrNotSupported;

  // The folder of a listing pattern ("C:\x\*") is the folder without the
  // separator: listing below a file is ERROR_DIRECTORY, not a bad name.
  WideView folder = pattern.substr(0, cut);
  while (folder.size() > 3 && sim::is_sep(folder.back())) folder.remove_suffix(1);
  ParsedPath path;
  if (uint32_t rc = begin(*s, list ? folder : pattern, sim::Call::FindFirstFile, path)) {
    return rc;
  }
  sim::FindState state;
  state.folder = path.text;
  if (list) {
    if (uint32_t rc = list_folder(*s, path, state.entries)) return rc;
  } else {
    Resolved r = sim::resolve(*s, path, false);
    if (r.error != 0) return r.error;
    if (r.parent == nullptr) return err::file_not_found;  // a drive root is no entry
    state.entries.push_back(sim::find_data(*r.node, r.node->name));
  }
  data = state.entries.front();
  state.next = 1;
  out = FindHandle(s->add_handle(std::move(state)), true);
  return err::success;
}

uint32_t find_next_file(const FindHandle& find, FindData& data) {
  Installed s("find_next_file");
  sim::FindState* state = s->handle<sim::FindState>(find.value());
  if (state == nullptr) return err::invalid_handle;
  if (auto code = s->fault(sim::Call::FindNextFile, state->folder)) return *code;
  if (state->next >= state->entries.size()) return err::no_more_files;
  data = state->entries[state->next++];
  return err::success;
}

void find_close(uintptr_t find) {
  Installed s("find_close");
  s->close<sim::FindState>(find, "find_close");
}

namespace {

// The entry a call works on, the path parsed, the fault checked, resolved.
uint32_t entry(sim::Machine::State& s, WideView path, sim::Call call, bool follow, Resolved& r,
               std::string* subject = nullptr) {
  ParsedPath parsed;
  if (uint32_t rc = begin(s, path, call, parsed)) return rc;
  r = sim::resolve(s, parsed, follow);
  if (subject != nullptr) *subject = parsed.text;
  return r.error;
}

}  // namespace

uint32_t get_full_path_name(WideView path, Wide& out) {
  Installed s("get_full_path_name");
  if (sim::holds_nul(path)) return err::invalid_name;
  if (sim::starts_with(path, u"\\\\?\\") || sim::starts_with(path, u"\\\\.\\") ||
      (path.size() >= 2 && sim::is_sep(path[0]) && sim::is_sep(path[1]))) {
    out = Wide(path);  // device paths as they are; the simulation has no shares
    return err::success;
  }
  const Wide& cwd = s->current_directory;
  Wide full;
  if (path.size() >= 2 && path[1] == u':') {
    full = Wide(path);
    if (path.size() == 2 || !sim::is_sep(path[2])) {  // "C:x": that drive's current folder
      const bool same_drive = !cwd.empty() && sim::drive_letter(cwd[0]) == sim::drive_letter(path[0]);
      full = (same_drive ? cwd : Wide(path.substr(0, 2))) + u"\\" + Wide(path.substr(2));
    }
  } else if (!path.empty() && sim::is_sep(path[0])) {
    full = (cwd.empty() ? Wide(u"C:") : cwd.substr(0, 2)) + Wide(path);
  } else {
    if (cwd.empty()) return err::path_not_found;
    full = cwd + u"\\" + Wide(path);
  }
  uint32_t error = 0;
  auto parsed = sim::parse_path(full, error);
  if (!parsed) return error;
  out = wide_from_wtf8(parsed->text);
  if (parsed->trailing_separator) out += u'\\';
  return err::success;
}

uint32_t get_file_attributes(WideView path, uint32_t& attributes) {
  Installed s("get_file_attributes");
  Resolved r;
  if (uint32_t rc = entry(*s, path, sim::Call::GetAttributes, false, r)) return rc;
  attributes = sim::reported_attributes(*r.node);
  return err::success;
}

uint32_t get_file_attributes_followed(WideView path, uint32_t& attributes) {
  Installed s("get_file_attributes_followed");
  Resolved r;
  if (uint32_t rc = entry(*s, path, sim::Call::GetAttributes, true, r)) return rc;
  attributes = sim::reported_attributes(*r.node);
  return err::success;
}

uint32_t get_attribute_tag(WideView path, uint32_t& attributes, uint32_t& reparse_tag) {
  Installed s("get_attribute_tag");
  Resolved r;
  if (uint32_t rc = entry(*s, path, sim::Call::GetAttributes, false, r)) return rc;
  attributes = sim::reported_attributes(*r.node);
  reparse_tag = (r.node->attributes & file::attribute_reparse_point) ? r.node->reparse_tag : 0;
  return err::success;
}

uint32_t set_file_attributes(WideView path, uint32_t attributes) {
  Installed s("set_file_attributes");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::SetAttributes, false, r, &subject)) return rc;
  const uint32_t fixed = file::attribute_directory | file::attribute_reparse_point;
  r.node->attributes = (r.node->attributes & fixed) | (attributes & sim::kSettableAttributes);
  s->log(sim::Call::SetAttributes, subject);
  return err::success;
}

uint32_t delete_file(WideView path) {
  Installed s("delete_file");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::DeleteFile, false, r, &subject)) return rc;
  if (r.node->is_directory()) return err::access_denied;
  if (r.node->open_count > 0) return err::sharing_violation;
  if (r.node->attributes & file::attribute_readonly) return err::access_denied;
  unlink(*s, r);
  s->log(sim::Call::DeleteFile, subject);
  return err::success;
}

uint32_t delete_file_posix(WideView path) {
  Installed s("delete_file_posix");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::DeleteFilePosix, false, r, &subject)) return rc;
  if (r.parent == nullptr) return err::access_denied;
  if (r.node->open_count > 0) return err::sharing_violation;
  if (!r.node->children.empty()) return err::dir_not_empty;
  unlink(*s, r);
  s->log(sim::Call::DeleteFilePosix, subject);
  return err::success;
}

uint32_t remove_directory(WideView path) {
  Installed s("remove_directory");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::RemoveDirectory, false, r, &subject)) return rc;
  if (!r.node->is_directory()) return sim::kErrDirectory;
  if (r.parent == nullptr) return err::access_denied;
  if (r.node->open_count > 0) return err::sharing_violation;
  // A junction or directory link goes as a link, whatever its target holds.
  if (!is_directory_link(*r.node)) {
    if (!r.node->children.empty()) return err::dir_not_empty;
    if (r.node->attributes & file::attribute_readonly) return err::access_denied;
  }
  unlink(*s, r);
  s->log(sim::Call::RemoveDirectory, subject);
  return err::success;
}

uint32_t set_file_owner(WideView path, const SecurityId& owner) {
  Installed s("set_file_owner");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::SetOwner, true, r, &subject)) return rc;
  r.node->owner = owner;
  s->log(sim::Call::SetOwner, subject);
  return err::success;
}

uint32_t set_file_dacl_protected(WideView path, const AccessList& dacl) {
  Installed s("set_file_dacl_protected");
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::SetDacl, true, r, &subject)) return rc;
  r.node->dacl = dacl;
  r.node->dacl_protected = true;
  s->log(sim::Call::SetDacl, subject);
  return err::success;
}

uint32_t open_file_for_reading(WideView path, Handle& out) {
  Installed s("open_file_for_reading");
  out.reset();
  Resolved r;
  std::string subject;
  if (uint32_t rc = entry(*s, path, sim::Call::OpenFile, true, r, &subject)) return rc;
  if (r.node->is_directory()) return err::access_denied;
  out = Handle(s->add_handle(sim::FileHandle{subject, r.node->contents, r.node->size, nullptr, r.drive}), true);
  return err::success;
}

uint32_t read_file_at(const Handle& file, uint64_t offset, uint8_t* data, uint32_t size, uint32_t& read) {
  Installed s("read_file_at");
  const sim::FileHandle* h = s->handle<sim::FileHandle>(file.value());
  if (h == nullptr) return err::invalid_handle;
  if (auto code = s->fault(sim::Call::ReadFile, h->path)) return *code;
  if (h->writing != nullptr) return err::access_denied;
  const uint64_t available = offset < h->size ? h->size - offset : 0;
  read = static_cast<uint32_t>(std::min<uint64_t>(size, available));
  for (uint32_t i = 0; i < read; ++i) {
    const uint64_t at = offset + i;
    data[i] = at < h->contents.size() ? h->contents[at] : 0;
  }
  return err::success;
}

uint32_t create_file_for_writing(WideView path, Handle& out) {
  Installed s("create_file_for_writing");
  out.reset();
  ParsedPath parsed;
  if (uint32_t rc = begin(*s, path, sim::Call::CreateFile, parsed)) return rc;
  Resolved r = sim::resolve(*s, parsed, true);
  FileNode* node = r.node;
  if (r.error == err::file_not_found) {
    // A new file in an existing folder.
    ParsedPath folder{parsed.drive, {parsed.parts.begin(), parsed.parts.end() - 1}, {}};
    Resolved f = sim::resolve(*s, folder, true);
    if (f.error != 0 || !f.node->is_directory()) return err::path_not_found;
    auto& slot = f.node->children[sim::fold(parsed.parts.back())];
    if (slot) return err::file_not_found;  // a link to nowhere
    slot = std::make_unique<FileNode>();
    slot->name = parsed.parts.back();
    node = slot.get();
    r.drive = f.drive;
  } else if (r.error != 0) {
    return r.error;
  } else if (node->is_directory() || (node->attributes & file::attribute_readonly)) {
    return err::access_denied;
  } else if (node->open_count > 0) {
    return err::sharing_violation;
  } else {
    s->drives[r.drive].free_bytes += node->size;
  }
  node->size = 0;
  node->contents.clear();
  node->attributes |= file::attribute_archive;
  ++node->open_count;
  out = Handle(s->add_handle(sim::FileHandle{parsed.text, {}, 0, node, r.drive}), true);
  s->log(sim::Call::CreateFile, parsed.text);
  return err::success;
}

uint32_t write_file(const Handle& file, const uint8_t* data, uint32_t size, uint32_t& written) {
  Installed s("write_file");
  const sim::FileHandle* h = s->handle<sim::FileHandle>(file.value());
  if (h == nullptr) return err::invalid_handle;
  if (auto code = s->fault(sim::Call::WriteFile, h->path)) return *code;
  if (h->writing == nullptr) return err::access_denied;
  h->writing->contents.insert(h->writing->contents.end(), data, data + size);
  h->writing->size += size;
  uint64_t& free_bytes = s->drives[h->drive].free_bytes;
  free_bytes -= std::min<uint64_t>(free_bytes, size);
  written = size;
  s->log(sim::Call::WriteFile, h->path);
  return err::success;
}

uint32_t get_drive_type(WideView root) {
  Installed s("get_drive_type");
  if (sim::holds_nul(root)) return sim::kDriveNoRootDir;
  uint32_t error = 0;
  auto parsed = sim::parse_path(root, error);
  if (!parsed || !parsed->parts.empty()) return sim::kDriveNoRootDir;
  auto it = s->drives.find(parsed->drive);
  return it == s->drives.end() ? sim::kDriveNoRootDir : it->second.type;
}

uint32_t get_disk_free_space_ex(WideView path, uint64_t& total_free) {
  Installed s("get_disk_free_space_ex");
  Resolved r;
  if (uint32_t rc = entry(*s, path, sim::Call::DiskFreeSpace, true, r)) return rc;
  if (!r.node->is_directory()) return sim::kErrDirectory;
  total_free = s->drives[r.drive].free_bytes;
  return err::success;
}

}  // namespace zv::sys
