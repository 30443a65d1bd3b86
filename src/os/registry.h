// Registry reading, listing and deletion below a root handle.
//
// Reading and listing never fail: what cannot be opened or read is absent or
// skipped. Deleting returns the failure so that the engine can record it.
// Names that hold a NUL character are never listed, and a path or value name
// that holds one is refused (absent for the readers, nul_in_path_text() for
// the deleters): cut at its NUL by the system, it would name another key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/error.h"
#include "os/sys.h"

namespace zv {

// A value's data as text: REG_SZ and REG_EXPAND_SZ (not expanded) up to their
// first NUL, REG_MULTI_SZ with its trailing NULs removed and its strings
// joined by '\n'; read as UTF-16 (a final odd byte ignored, unpaired
// surrogates as U+FFFD). Any other type gives nothing.
std::optional<std::string> registry_data_to_text(uint32_t type, const uint8_t* data, size_t size);

// Reads one value of an open key as text (the 2048-byte buffer grown while
// the system answers ERROR_MORE_DATA).
std::optional<std::string> query_text_value(const sys::RegKey& key, std::string_view name);

std::optional<std::string> read_string_value(const sys::RegKey& root, std::string_view path,
                                             std::string_view name);
std::vector<std::string> list_subkeys(const sys::RegKey& root, std::string_view path);
std::vector<std::string> list_value_names(const sys::RegKey& root, std::string_view path);
Status delete_value(const sys::RegKey& root, std::string_view path, std::string_view name);
Status delete_key_tree(const sys::RegKey& root, std::string_view path);

// The failure text of delete_key_tree for an empty path (one form only).
inline constexpr std::string_view kEmptyPathText = "порожній шлях";

}  // namespace zv
