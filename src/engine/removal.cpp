#include "engine/removal.h"

#include <vector>

#include "engine/change.h"
#include "engine/report.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

std::string_view folder_label() { return tr("тека", "folder"); }
std::string_view key_label() { return tr("ключ", "key"); }
std::string_view addins_label() { return tr("надбудови", "add-ins"); }

bool is_directory(uint32_t attributes) { return (attributes & sys::file::attribute_directory) != 0; }

// A component the system would read as the folder itself or its parent:
// ".", "..", and any name made of dots and blanks alone (Win32 strips
// trailing dots and blanks from a name, so "... " names no folder of its own).
bool is_dot_component(std::string_view name) {
  return name.find_first_not_of(". ") == std::string_view::npos;
}

// "\\.\..." names a device, not a share; the path helpers read "." as a
// server name.
bool is_device_path(std::string_view path) {
  return path.size() >= 4 && winpath::is_separator(path[0]) && winpath::is_separator(path[1]) &&
         path[2] == '.' && winpath::is_separator(path[3]);
}

// The path names a junction or symbolic link itself (judged without
// following it). When its own attributes cannot be read with the tag, a
// reparse point of any kind counts as a link.
bool is_link_itself(std::string_view path) {
  const sys::Wide wide = system_path(path);
  uint32_t attributes = 0;
  uint32_t tag = 0;
  if (sys::get_attribute_tag(wide, attributes, tag) == sys::err::success) {
    return is_name_surrogate(attributes, tag);
  }
  if (sys::get_file_attributes(wide, attributes) != sys::err::success) return false;
  return (attributes & sys::file::attribute_reparse_point) != 0;
}

std::string_view hive_prefix(HiveSlot slot) { return slot == HiveSlot::Machine ? "HKLM" : "HKCU"; }

std::string key_text(HiveSlot slot, std::string_view path) {
  std::string text(hive_prefix(slot));
  text += '\\';
  text += path;
  return text;
}

std::string sub_path(std::string_view parent, std::string_view child) {
  std::string path(parent);
  path += '\\';
  path += child;
  return path;
}

}  // namespace

bool is_removable_folder_path(std::string_view path) {
  if (!winpath::is_absolute(path) || is_device_path(path)) return false;
  const std::vector<std::string> parts = winpath::components(path);
  // parts[0] is the root: "C:" or "\\server\share".
  for (size_t i = 1; i < parts.size(); ++i) {
    if (is_dot_component(parts[i])) return false;
  }
  return parts.size() >= 3;
}

void remove_folder(EngineContext& ctx, std::string_view path) {
  if (!is_removable_folder_path(path)) return;
  const auto attributes = attributes_followed(path);
  if (!attributes || !is_directory(*attributes)) return;

  // A junction or link given as the folder loses only the link: nothing of
  // its target is counted, and its target's owner and access list are never
  // touched.
  const bool link = is_link_itself(path);
  uint64_t total = 0;
  if (!link) walk_files(path, &total, add_file_size);
  std::string text(path);
  text += " (";
  text += format_size(total);
  text += ')';

  const Status removed = change::remove_folder(ctx, path, link);
  change::record(ctx, folder_label(), std::move(text), removed, total);
}

void remove_key(EngineContext& ctx, HiveSlot slot, std::string_view path) {
  if (!key_exists(ctx.machine.hive(slot), path)) return;
  const Status deleted = change::delete_key(ctx, slot, path);
  change::record(ctx, key_label(), key_text(slot, path), deleted);
}

void remove_key_values(EngineContext& ctx, HiveSlot slot, std::string_view path) {
  // Nothing is recorded and every failure is passed over.
  for (const std::string& name : list_value_names(ctx.machine.hive(slot), path)) {
    (void)change::delete_value(ctx, slot, path, name);
  }
}

void remove_office_key_keep_addins(EngineContext& ctx, HiveSlot slot, std::string_view office_root) {
  if (!key_exists(ctx.machine.hive(slot), office_root)) return;
  const sys::RegKey& root = ctx.machine.hive(slot);
  const std::vector<std::string> children = list_subkeys(root, office_root);

  bool any_container = false;
  for (const std::string& child : children) {
    for (const std::string& sub : list_subkeys(root, sub_path(office_root, child))) {
      if (is_addin_container(sub)) {
        any_container = true;
        break;
      }
    }
    if (any_container) break;
  }
  if (!any_container) {
    remove_key(ctx, slot, office_root);
    return;
  }

  for (const std::string& child : children) {
    const std::string child_path = sub_path(office_root, child);
    std::vector<std::string> containers;
    std::vector<std::string> others;
    for (std::string& sub : list_subkeys(root, child_path)) {
      (is_addin_container(sub) ? containers : others).push_back(std::move(sub));
    }
    if (containers.empty()) {
      remove_key(ctx, slot, child_path);
      continue;
    }
    for (const std::string& container : containers) {
      change::record_kept(ctx, addins_label(), key_text(slot, sub_path(child_path, container)));
    }
    for (const std::string& other : others) remove_key(ctx, slot, sub_path(child_path, other));
    remove_key_values(ctx, slot, child_path);
  }
  remove_key_values(ctx, slot, office_root);
}

bool is_addin_container(std::string_view name) {
  return equal_ascii_ci(name, "addins") || equal_ascii_ci(name, "formregions");
}

void collect_lnk(void* list, const std::string& path, uint64_t /*size*/) {
  const std::string_view name = winpath::file_name(path);
  if (name == "..") return;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return;
  if (equal_ascii_ci(name.substr(dot + 1), "lnk")) static_cast<std::vector<std::string>*>(list)->push_back(path);
}

void count_file(void* counter, const std::string& /*path*/, uint64_t /*size*/) {
  ++*static_cast<uint32_t*>(counter);
}

void add_file_size(void* total, const std::string& /*path*/, uint64_t size) {
  *static_cast<uint64_t*>(total) += size;
}

}  // namespace zv
