// Removal primitives: folders, keys and values, the Office roots with the
// add-in containers of other programs kept.
//
// Each primitive tests for its object, records one journal item for it and
// deletes it, or in a dry run only records it. None returns a result: what
// happened reaches the caller only as journal items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/run.h"
#include "os/machine.h"

namespace zv {

// Removes one folder tree and records it ("folder", "{path} ({size})").
// Refused without an item: a path that is missing or no folder, a path that
// is not absolute (drive-absolute or UNC), one holding "." or ".."
// components, a drive root and a folder directly below a drive root.
void remove_folder(EngineContext& ctx, std::string_view path);

// The lexical test of remove_folder: an absolute path (drive-absolute
// "C:\..." or UNC "\\server\share\...", also in the "\\?\" form; no device
// path "\\.\...") at least two folders below its root (the drive or the
// share), with no component made of dots and blanks alone ("." and "..").
bool is_removable_folder_path(std::string_view path);

// Removes one registry key with its subkeys and records it ("key",
// "HKLM\{path}" or "HKCU\{path}"). A key that does not open for reading
// records nothing.
void remove_key(EngineContext& ctx, HiveSlot slot, std::string_view path);

// Deletes every value of a key; records nothing, does nothing in a dry run.
void remove_key_values(EngineContext& ctx, HiveSlot slot, std::string_view path);

// Removes an Office registry root except the add-in containers of its
// application keys (and the chain of keys down to them).
void remove_office_key_keep_addins(EngineContext& ctx, HiveSlot slot, std::string_view office_root);

// "addins" or "formregions", whole name, ASCII case ignored.
bool is_addin_container(std::string_view name);

// Walk callbacks (see walk_files):
// appends the path to a std::vector<std::string> when its extension is "lnk";
void collect_lnk(void* list, const std::string& path, uint64_t size);
// adds 1 to a uint32_t counter;
void count_file(void* counter, const std::string& path, uint64_t size);
// adds the size to a uint64_t total.
void add_file_size(void* total, const std::string& path, uint64_t size);

}  // namespace zv
