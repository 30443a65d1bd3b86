// The Windows-access seam, file-association part: writing a text value of an
// opened key, and telling the shell that file associations changed.
//
// Same rules as os/sys.h: one thin primitive per system call, no Win32 types,
// UTF-16 texts, Win32 error codes. A key to write to is opened with
// reg_open_key_ex and an access that holds reg::key_set_value.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace assoc {
// KEY_CREATE_SUB_KEY, and KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE.
inline constexpr uint32_t key_create_sub_key = 0x0004;
inline constexpr uint32_t key_read_write = 0x2001F;
// SHChangeNotify: the event "file associations changed" and the item form
// SHCNF_IDLIST (both items null).
inline constexpr uint32_t shcne_assocchanged = 0x08000000u;
inline constexpr uint32_t shcnf_idlist = 0;
}  // namespace assoc

// RegSetValueExW(key, name, 0, REG_SZ, text, size): the text in UTF-16
// followed by one terminating zero unit, the byte count including it. The
// empty name is the key's default value.
uint32_t reg_set_string_value(const RegKey& key, WideView name, WideView text);

// SHChangeNotify(event, flags, nullptr, nullptr).
void shell_change_notify(uint32_t event, uint32_t flags);

}  // namespace zv::sys
