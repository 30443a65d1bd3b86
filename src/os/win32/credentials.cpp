// The credential store: enumeration by a target pattern and deletion.
#include "os/win32/win.h"  // first: windows.h before the other system headers

#include <wincred.h>

#include "os/sys_credentials.h"

namespace zv::sys {

uint32_t cred_enumerate(WideView filter, uint32_t flags, std::vector<CredentialEntry>& out) {
  out.clear();
  std::wstring pattern = win::wstr(filter);
  DWORD count = 0;
  PCREDENTIALW* list = nullptr;
  if (!CredEnumerateW(pattern.c_str(), flags, &count, &list)) return GetLastError();
  if (list != nullptr) {
    out.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
      const CREDENTIALW* entry = list[i];
      if (entry == nullptr) continue;
      out.push_back({entry->TargetName != nullptr ? win::from_wstr(entry->TargetName) : Wide(), entry->Type});
    }
    CredFree(list);
  }
  return err::success;
}

uint32_t cred_delete(WideView target_name, uint32_t type, uint32_t flags) {
  std::wstring target = win::wstr(target_name);
  if (!CredDeleteW(target.c_str(), type, flags)) return GetLastError();
  return err::success;
}

}  // namespace zv::sys
