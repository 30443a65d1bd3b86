// The seam's registry calls: opening keys, reading, listing, deleting and
// writing values, always in the native view.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

// Registry value types.
namespace reg {
inline constexpr uint32_t none = 0;
inline constexpr uint32_t sz = 1;
inline constexpr uint32_t expand_sz = 2;
inline constexpr uint32_t binary = 3;
inline constexpr uint32_t dword = 4;
inline constexpr uint32_t dword_big_endian = 5;
inline constexpr uint32_t link = 6;
inline constexpr uint32_t multi_sz = 7;
inline constexpr uint32_t resource_list = 8;
inline constexpr uint32_t qword = 11;
// Access masks: KEY_READ, KEY_SET_VALUE, KEY_CREATE_SUB_KEY,
// KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, KEY_ALL_ACCESS.
inline constexpr uint32_t key_read = 0x20019;
inline constexpr uint32_t key_set_value = 0x0002;
inline constexpr uint32_t key_create_sub_key = 0x0004;
inline constexpr uint32_t key_read_write = 0x2001F;
inline constexpr uint32_t key_all_access = 0xF003F;
// Predefined roots (the values of HKEY_CURRENT_USER etc.).
inline constexpr uintptr_t hkey_classes_root = 0x80000000u;
inline constexpr uintptr_t hkey_current_user = 0x80000001u;
inline constexpr uintptr_t hkey_local_machine = 0x80000002u;
inline constexpr uintptr_t hkey_users = 0x80000003u;
}  // namespace reg

// RegOpenKeyExW(root, path, 0, access, &out): native view, never a WOW64 flag.
[[nodiscard]] uint32_t reg_open_key_ex(const RegKey& root, WideView path, uint32_t access, RegKey& out);

// RegQueryValueExW(key, name, 0, &type, data, &size). `size` holds the buffer's
// size on entry and the data's size on return; with ERROR_MORE_DATA it holds
// the size needed. `data` may be null to ask for the size only.
[[nodiscard]] uint32_t reg_query_value_ex(const RegKey& key, WideView name, uint32_t& type, uint8_t* data,
                                          uint32_t& size);

// RegEnumKeyExW(key, index, name, &name_len, ...). `name_len` holds the buffer's
// capacity in UTF-16 units on entry and the name's length (without NUL) on
// return.
[[nodiscard]] uint32_t reg_enum_key_ex(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len);

// RegEnumValueW(key, index, name, &name_len, 0, &type, data, &data_size).
[[nodiscard]] uint32_t reg_enum_value(const RegKey& key, uint32_t index, char16_t* name, uint32_t& name_len,
                                      uint32_t& type, uint8_t* data, uint32_t& data_size);

// RegDeleteValueW(key, name).
[[nodiscard]] uint32_t reg_delete_value(const RegKey& key, WideView name);

// RegDeleteKeyExW(root, path, view, reserved).
[[nodiscard]] uint32_t reg_delete_key_ex(const RegKey& root, WideView path, uint32_t view, uint32_t reserved);

// RegDeleteTreeW(root, path).
[[nodiscard]] uint32_t reg_delete_tree(const RegKey& root, WideView path);

// RegSetValueExW(key, name, 0, REG_SZ, text, size): the text in UTF-16
// followed by one terminating zero unit, the byte count including it. The
// empty name is the key's default value. The key is opened with an access
// that holds reg::key_set_value.
[[nodiscard]] uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text);

}  // namespace zv::sys
