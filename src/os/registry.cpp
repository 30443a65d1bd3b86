#include "os/registry.h"

#include <algorithm>
#include <array>
#include <vector>

#include "os/sys_registry.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv {

namespace {

constexpr uint32_t kNameBufferUnits = 2048;
constexpr uint32_t kInitialDataBytes = 2048;
constexpr uint32_t kHighestValueType = 11;
// A failure that repeats at every index (a key deleted under an open handle,
// say) must not keep an enumeration going forever.
constexpr uint32_t kMaxConsecutiveFailures = 1024;
constexpr int kMaxGrowAttempts = 64;
constexpr uint32_t kKeyDeleted = 1018;

bool enumeration_over(uint32_t rc) {
  return rc == sys::err::no_more_items || rc == kKeyDeleted || rc == sys::err::invalid_handle;
}

// Grows `buffer` to the size the system asked for; false when that would not
// make it any larger.
bool grow_to(std::vector<uint8_t>& buffer, uint32_t needed) {
  if (needed <= buffer.size()) return false;
  buffer.resize(needed);
  return true;
}

// A path or name holding a NUL never reaches the system (see holds_nul).
std::optional<sys::RegKey> open_key(const sys::RegKey& root, std::string_view path, uint32_t access,
                                    uint32_t* error = nullptr) {
  if (holds_nul(path)) {
    if (error) *error = sys::err::invalid_name;
    return std::nullopt;
  }
  sys::RegKey key;
  uint32_t rc = sys::reg_open_key_ex(root, wide_from_wtf8(path), access, key);
  if (error) *error = rc;
  if (rc != sys::err::success) return std::nullopt;
  return key;
}

// A listed name as text; absent for a name that is not valid UTF-16 or that
// holds a NUL: no path can name such a key or value (cut at the NUL it would
// name another), so it is left alone as if it were not there.
std::optional<std::string> listed_name(sys::WideView name) {
  if (name.find(u'\0') != sys::WideView::npos) return std::nullopt;
  return utf8_from_wide_strict(name);
}

}  // namespace

std::optional<std::string> registry_data_to_text(uint32_t type, const uint8_t* data, size_t size) {
  if (type != sys::reg::sz && type != sys::reg::expand_sz && type != sys::reg::multi_sz) {
    return std::nullopt;
  }
  std::u16string units;
  units.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  if (type == sys::reg::multi_sz) {
    while (!units.empty() && units.back() == u'\0') units.pop_back();
    std::replace(units.begin(), units.end(), u'\0', u'\n');
  } else {
    // A string ends at its first NUL, as Windows' own string readers take it:
    // data stored after it is never shown.
    units.resize(std::min(units.size(), units.find(u'\0')));
  }
  return utf8_from_wide_lossy(units);
}

std::optional<RegValue> query_value(const sys::RegKey& key, std::string_view name) {
  if (holds_nul(name)) return std::nullopt;
  const sys::Wide wide_name = wide_from_wtf8(name);
  std::vector<uint8_t> buffer(kInitialDataBytes);
  for (int attempt = 0; attempt < kMaxGrowAttempts; ++attempt) {
    uint32_t type = 0;
    uint32_t size = static_cast<uint32_t>(buffer.size());
    uint32_t rc = sys::reg_query_value_ex(key, wide_name, type, buffer.data(), size);
    if (rc == sys::err::more_data) {
      if (!grow_to(buffer, size)) buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != sys::err::success || type > kHighestValueType) return std::nullopt;
    buffer.resize(std::min<size_t>(size, buffer.size()));
    return RegValue{std::string(name), type, std::move(buffer)};
  }
  return std::nullopt;
}

std::optional<std::string> query_text_value(const sys::RegKey& key, std::string_view name) {
  const std::optional<RegValue> value = query_value(key, name);
  if (!value) return std::nullopt;
  return registry_data_to_text(value->type, value->data.data(), value->data.size());
}

std::optional<uint32_t> query_dword_value(const sys::RegKey& key, std::string_view name) {
  if (holds_nul(name)) return std::nullopt;
  // Room for more than a DWORD, so that a longer value reads whole and is
  // refused by its size rather than by the buffer.
  uint8_t data[16] = {};
  uint32_t type = sys::reg::none;
  uint32_t size = sizeof data;
  if (sys::reg_query_value_ex(key, wide_from_wtf8(name), type, data, size) != sys::err::success || size != 4) {
    return std::nullopt;
  }
  if (type == sys::reg::dword) {
    return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
  }
  if (type == sys::reg::dword_big_endian) {
    return uint32_t{data[3]} | uint32_t{data[2]} << 8 | uint32_t{data[1]} << 16 | uint32_t{data[0]} << 24;
  }
  return std::nullopt;
}

std::optional<sys::RegKey> open_key_for_reading(const sys::RegKey& root, std::string_view path) {
  return open_key(root, path, sys::reg::key_read);
}

bool key_exists(const sys::RegKey& root, std::string_view path) {
  return open_key(root, path, sys::reg::key_read).has_value();
}

bool key_is_empty(const sys::RegKey& root, std::string_view path) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return false;
  // Any answer but "no more items" at the first index (a name too long for
  // the buffer included) means there is something.
  std::array<char16_t, 256> name{};
  uint32_t name_len = static_cast<uint32_t>(name.size());
  if (sys::reg_enum_key_ex(*key, 0, name.data(), name_len) != sys::err::no_more_items) return false;
  name_len = static_cast<uint32_t>(name.size());
  uint32_t type = 0;
  std::array<uint8_t, 16> data{};
  uint32_t data_size = static_cast<uint32_t>(data.size());
  return sys::reg_enum_value(*key, 0, name.data(), name_len, type, data.data(), data_size) ==
         sys::err::no_more_items;
}

std::optional<std::string> read_string_value(const sys::RegKey& root, std::string_view path,
                                             std::string_view name) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return std::nullopt;
  return query_text_value(*key, name);
}

std::optional<uint32_t> read_dword_value(const sys::RegKey& root, std::string_view path, std::string_view name) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return std::nullopt;
  return query_dword_value(*key, name);
}

std::vector<std::string> list_subkeys(const sys::RegKey& key) {
  std::vector<std::string> names;
  std::u16string buffer(kNameBufferUnits, u'\0');
  uint32_t failures = 0;
  for (uint32_t index = 0;; ++index) {
    uint32_t length = kNameBufferUnits;
    uint32_t rc = sys::reg_enum_key_ex(key, index, buffer.data(), length);
    if (enumeration_over(rc)) break;
    if (rc != sys::err::success) {
      if (++failures >= kMaxConsecutiveFailures) break;
      continue;
    }
    failures = 0;
    auto name = listed_name(sys::WideView(buffer.data(), std::min(length, kNameBufferUnits)));
    if (name) names.push_back(std::move(*name));
  }
  return names;
}

std::vector<RegValue> list_values(const sys::RegKey& key) {
  std::vector<RegValue> values;
  std::u16string name_buffer(kNameBufferUnits, u'\0');
  std::vector<uint8_t> data(kInitialDataBytes);
  uint32_t failures = 0;
  for (uint32_t index = 0;; ++index) {
    uint32_t rc = 0;
    uint32_t length = 0;
    uint32_t type = 0;
    uint32_t size = 0;
    for (int attempt = 0; attempt < kMaxGrowAttempts; ++attempt) {
      length = kNameBufferUnits;
      size = static_cast<uint32_t>(data.size());
      rc = sys::reg_enum_value(key, index, name_buffer.data(), length, type, data.data(), size);
      // Only the data can grow; a name too long for its buffer skips the entry.
      if (rc != sys::err::more_data || !grow_to(data, size)) break;
    }
    if (enumeration_over(rc)) break;
    if (rc != sys::err::success) {
      if (++failures >= kMaxConsecutiveFailures) break;
      continue;
    }
    failures = 0;
    if (type > kHighestValueType) continue;
    auto name = listed_name(sys::WideView(name_buffer.data(), std::min(length, kNameBufferUnits)));
    if (!name) continue;
    const size_t kept = std::min<size_t>(size, data.size());
    values.push_back({std::move(*name), type, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<ptrdiff_t>(kept))});
  }
  return values;
}

std::vector<std::string> list_subkeys(const sys::RegKey& root, std::string_view path) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return {};
  return list_subkeys(*key);
}

std::vector<std::string> list_value_names(const sys::RegKey& root, std::string_view path) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return {};
  std::vector<std::string> names;
  for (RegValue& value : list_values(*key)) names.push_back(std::move(value.name));
  return names;
}

std::optional<KeyContents> read_key(const sys::RegKey& root, std::string_view path, KeyParts parts,
                                    std::optional<std::string_view> one_value) {
  auto key = open_key(root, path, sys::reg::key_read);
  if (!key) return std::nullopt;
  return read_open_key(*key, parts, one_value);
}

KeyContents read_open_key(const sys::RegKey& key, KeyParts parts, std::optional<std::string_view> one_value) {
  KeyContents contents;
  if (parts == KeyParts::Subkeys || parts == KeyParts::Both) contents.subkeys = list_subkeys(key);
  if (parts == KeyParts::Values || parts == KeyParts::Both) {
    contents.values = list_values(key);
  } else if (one_value) {
    if (std::optional<RegValue> value = query_value(key, *one_value)) contents.values.push_back(std::move(*value));
  }
  return contents;
}

const RegValue* KeyContents::value(std::string_view name) const {
  for (const RegValue& value : values) {
    if (equal_ascii_ci(value.name, name)) return &value;
  }
  return nullptr;
}

std::optional<std::string> KeyContents::text(std::string_view name) const {
  const RegValue* found = value(name);
  if (found == nullptr) return std::nullopt;
  return registry_data_to_text(found->type, found->data.data(), found->data.size());
}

std::vector<std::string> KeyContents::value_names() const {
  std::vector<std::string> names;
  names.reserve(values.size());
  for (const RegValue& value : values) names.push_back(value.name);
  return names;
}

Status delete_value(const sys::RegKey& root, std::string_view path, std::string_view name) {
  if (holds_nul(path) || holds_nul(name)) return Status::fail(nul_in_path_text());
  uint32_t rc = 0;
  auto key = open_key(root, path, sys::reg::key_set_value, &rc);
  if (!key) return Status::fail(os_error_text(rc));
  rc = sys::reg_delete_value(*key, wide_from_wtf8(name));
  if (rc != sys::err::success) return Status::fail(os_error_text(rc));
  return {};
}

Status set_text_value(const sys::RegKey& root, std::string_view path, std::string_view name,
                      std::string_view text) {
  if (holds_nul(path) || holds_nul(name) || holds_nul(text)) return Status::fail(nul_in_path_text());
  uint32_t rc = 0;
  auto key = open_key(root, path, sys::reg::key_read_write, &rc);
  if (!key) return Status::fail(os_error_text(rc));
  rc = sys::reg_set_string_value(*key, wide_from_wtf8(name), wide_from_wtf8(text));
  if (rc != sys::err::success) return Status::fail(os_error_text(rc));
  return {};
}

Status delete_key_tree(const sys::RegKey& root, std::string_view path) {
  if (path.find_first_not_of('\\') == std::string_view::npos) {
    return Status::fail(std::string(kEmptyPathText));
  }
  // Cut at its NUL such a path would name a parent key, the whole root even.
  if (holds_nul(path)) return Status::fail(nul_in_path_text());
  const sys::Wide wide_path = wide_from_wtf8(path);
  if (list_subkeys(root, path).empty() &&
      sys::reg_delete_key_ex(root, wide_path, 0, 0) == sys::err::success) {
    return {};
  }
  uint32_t rc = sys::reg_delete_tree(root, wide_path);
  if (rc != sys::err::success) return Status::fail(os_error_text(rc));
  return {};
}

}  // namespace zv
