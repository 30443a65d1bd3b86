// The seam's Windows-shell calls: the target of a shell link (.lnk) file as
// the shell's own link object reads it, and telling the shell that file
// associations changed.
//
// HRESULTs for the link calls. The calling thread must have initialised COM
// (sys_com.h); the link object is an ordinary ComObject.
#pragma once

#include <cstdint>

#include "os/sys.h"

namespace zv::sys {

namespace shell {
// IShellLinkW::GetPath flags: SLGP_RAWPATH, the path as stored (environment
// variables not expanded).
inline constexpr uint32_t slgp_rawpath = 4;
// HRESULTs the portable code and the tests look at.
inline constexpr uint32_t s_false = 1;                 // GetPath: the link holds no path
inline constexpr uint32_t e_fail = 0x80004005u;        // Load: not a link file
inline constexpr uint32_t e_invalidarg = 0x80070057u;  // not a link object
inline constexpr uint32_t co_e_notinitialized = 0x800401F0u;
// SHChangeNotify: the event "file associations changed" and the item form
// SHCNF_IDLIST (both items null).
inline constexpr uint32_t shcne_assocchanged = 0x08000000u;
inline constexpr uint32_t shcnf_idlist = 0;
}  // namespace shell

// CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
// IID_IShellLinkW): a new, empty link object.
[[nodiscard]] uint32_t create_shell_link(ComObject& link);

// IShellLinkW::QueryInterface(IID_IPersistFile) and IPersistFile::Load(path,
// STGM_READ); the IPersistFile reference is released again. The HRESULT of
// the first failing call, else 0.
[[nodiscard]] uint32_t shell_link_load(const ComObject& link, WideView path);

// IShellLinkW::GetPath(buffer of `capacity` UTF-16 units, nullptr, flags).
// `out` receives the buffer's text up to its first NUL (empty when the call
// leaves the buffer empty). The call's HRESULT: S_FALSE (1) when the link
// holds no file-system path.
[[nodiscard]] uint32_t shell_link_get_path(const ComObject& link, uint32_t capacity, uint32_t flags, Wide& out);

// SHChangeNotify(event, flags, nullptr, nullptr).
void shell_change_notify(uint32_t event, uint32_t flags);

}  // namespace zv::sys
