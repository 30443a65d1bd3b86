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
[[nodiscard]] std::optional<std::string> registry_data_to_text(uint32_t type, const uint8_t* data, size_t size);

// The key `path` below `root` opened for reading, so that several of its
// values are read through one handle; absent when it does not open.
[[nodiscard]] std::optional<sys::RegKey> open_key_for_reading(const sys::RegKey& root, std::string_view path);

// Reads one value of an open key as text (the 2048-byte buffer grown while
// the system answers ERROR_MORE_DATA).
[[nodiscard]] std::optional<std::string> query_text_value(const sys::RegKey& key, std::string_view name);

// Reads one value of an open key as a number: a REG_DWORD of exactly 4 bytes
// (little-endian) or a REG_DWORD_BIG_ENDIAN of exactly 4 bytes; any other
// type or size gives nothing.
[[nodiscard]] std::optional<uint32_t> query_dword_value(const sys::RegKey& key, std::string_view name);

// Whether the key opens for reading (access denied counts as absent).
[[nodiscard]] bool key_exists(const sys::RegKey& root, std::string_view path);

// True only when the key opens and enumerates neither a subkey nor a value.
[[nodiscard]] bool key_is_empty(const sys::RegKey& root, std::string_view path);

[[nodiscard]] std::optional<std::string> read_string_value(const sys::RegKey& root, std::string_view path,
                                                           std::string_view name);
// The value as query_dword_value reads it, of the key opened for this read.
[[nodiscard]] std::optional<uint32_t> read_dword_value(const sys::RegKey& root, std::string_view path,
                                                      std::string_view name);
[[nodiscard]] std::vector<std::string> list_subkeys(const sys::RegKey& root, std::string_view path);
[[nodiscard]] std::vector<std::string> list_value_names(const sys::RegKey& root, std::string_view path);

// One value as listed: its name, type and data (whole).
struct RegValue {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// The subkeys and values of an open key, as the listings above give them.
[[nodiscard]] std::vector<std::string> list_subkeys(const sys::RegKey& key);
[[nodiscard]] std::vector<RegValue> list_values(const sys::RegKey& key);

// What a read of a key lists: nothing (a look whether it opens), its
// subkeys, its values or both.
enum class KeyParts : uint8_t { None, Subkeys, Values, Both };

// What one read of a key gave: its subkeys and values, each listed only when
// asked for, through one handle.
struct KeyContents {
  std::vector<std::string> subkeys;
  std::vector<RegValue> values;

  // A value by its name (compared without regard to ASCII case, as the
  // names the program asks for are ASCII); null when the key has none.
  const RegValue* value(std::string_view name) const;
  // A value's data as text (registry_data_to_text); absent as query_text_value's is.
  std::optional<std::string> text(std::string_view name) const;
  std::vector<std::string> value_names() const;
};

// Opens the key once and lists what `parts` asks for; when `parts` lists no
// values, `one_value` (if given) is read by its name through the same handle
// and is then the contents' only value, if the key has it. Absent when the key
// does not open. `root` may be any open key: a child is best opened relative
// to its parent.
[[nodiscard]] std::optional<KeyContents> read_key(const sys::RegKey& root, std::string_view path, KeyParts parts,
                                                  std::optional<std::string_view> one_value = std::nullopt);
// The same read of a key that is open already.
[[nodiscard]] KeyContents read_open_key(const sys::RegKey& key, KeyParts parts,
                                        std::optional<std::string_view> one_value = std::nullopt);

// One value of an open key by its name, with its type and whole data (types
// above REG_QWORD count as absent).
[[nodiscard]] std::optional<RegValue> query_value(const sys::RegKey& key, std::string_view name);
[[nodiscard]] Status delete_value(const sys::RegKey& root, std::string_view path, std::string_view name);
[[nodiscard]] Status delete_key_tree(const sys::RegKey& root, std::string_view path);
// Writes a text value (REG_SZ) into an existing key, opened for reading and
// writing; success, or the failure's text.
[[nodiscard]] Status set_text_value(const sys::RegKey& root, std::string_view path, std::string_view name,
                                    std::string_view text);

// The failure text of delete_key_tree for an empty path (one form only).
inline constexpr std::string_view kEmptyPathText = "порожній шлях";

}  // namespace zv
