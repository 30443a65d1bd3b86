#include "gui/win32/uia_api.h"

#include <type_traits>

namespace zv::gui::uia {

Functions& functions() {
  static Functions table = [] {
    Functions f;
    HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!core) return f;
    // Kept loaded for the process: providers may be called until it ends.
    const auto load = [core](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
          reinterpret_cast<void*>(GetProcAddress(core, name)));
    };
    load(f.ReturnRawElementProvider, "UiaReturnRawElementProvider");
    load(f.HostProviderFromHwnd, "UiaHostProviderFromHwnd");
    load(f.RaiseAutomationEvent, "UiaRaiseAutomationEvent");
    load(f.RaiseStructureChangedEvent, "UiaRaiseStructureChangedEvent");
    load(f.ClientsAreListening, "UiaClientsAreListening");
    load(f.NodeFromHandle, "UiaNodeFromHandle");
    load(f.NodeRelease, "UiaNodeRelease");
    load(f.GetPropertyValue, "UiaGetPropertyValue");
    load(f.GetRuntimeId, "UiaGetRuntimeId");
    load(f.Navigate, "UiaNavigate");
    load(f.Find, "UiaFind");
    load(f.HUiaNodeFromVariant, "UiaHUiaNodeFromVariant");
    return f;
  }();
  return table;
}

}  // namespace zv::gui::uia
