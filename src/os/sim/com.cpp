// Simulated COM and WMI: apartment initialisation per thread, process
// security once per machine, the locator, the "root\cimv2" services and WMI
// objects with properties.
#include "os/sim/state.h"
#include "text/utf.h"

namespace zv::sim {

namespace {

constexpr uint32_t kSFalse = 1;
constexpr uint32_t kRpcETooLate = 0x80010119u;
constexpr uint32_t kCoENotInitialized = 0x800401F0u;
constexpr uint32_t kEInvalidArg = 0x80070057u;
constexpr uint32_t kRpcServerUnavailable = 0x800706BAu;
constexpr uint32_t kWbemENotFound = 0x80041002u;
constexpr uint32_t kWbemEInvalidNamespace = 0x8004100Eu;

bool is_cimv2(std::string_view ns) {
  return same_name(ns, "root\\cimv2") || same_name(ns, "\\\\.\\root\\cimv2");
}

}  // namespace

void Machine::set_wmi_available(bool up) {
  auto l = lock(*state_);
  state_->wmi_available = up;
}

sys::ComObject Machine::add_wmi_object(std::string_view class_name,
                                       std::map<std::string, std::string> properties) {
  auto l = lock(*state_);
  state_->wmi_objects.push_back({std::string(class_name), std::move(properties)});
  return sys::ComObject(state_->add_handle(ComWmiRef{state_->wmi_objects.size() - 1}), true);
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

uint32_t co_initialize_mta() {
  Installed s("co_initialize_mta");
  if (auto code = s->fault(sim::Call::ComInitialize, "")) return *code;
  return s->com_threads.insert(std::this_thread::get_id()).second ? err::success : sim::kSFalse;
}

uint32_t co_initialize_security() {
  Installed s("co_initialize_security");
  if (auto code = s->fault(sim::Call::ComInitializeSecurity, "")) return *code;
  if (s->com_security_set) return sim::kRpcETooLate;
  s->com_security_set = true;
  return err::success;
}

uint32_t create_wbem_locator(ComObject& locator) {
  Installed s("create_wbem_locator");
  locator.reset();
  if (auto code = s->fault(sim::Call::CreateLocator, "")) return *code;
  if (s->com_threads.count(std::this_thread::get_id()) == 0) return sim::kCoENotInitialized;
  locator = ComObject(s->add_handle(sim::ComLocator{}), true);
  return err::success;
}

uint32_t wbem_connect_server(const ComObject& locator, WideView ns, ComObject& services) {
  Installed s("wbem_connect_server");
  services.reset();
  if (s->handle<sim::ComLocator>(locator.value()) == nullptr) return sim::kEInvalidArg;
  const std::string name = wtf8_from_wide(ns);
  if (auto code = s->fault(sim::Call::ConnectServer, name)) return *code;
  if (!s->wmi_available) {
    s->com_errors.erase(std::this_thread::get_id());
    return sim::kRpcServerUnavailable;
  }
  if (!sim::is_cimv2(name)) {
    s->com_errors.erase(std::this_thread::get_id());
    return sim::kWbemEInvalidNamespace;
  }
  services = ComObject(s->add_handle(sim::ComServices{}), true);
  return err::success;
}

uint32_t set_wbem_proxy_blanket(const ComObject& services) {
  Installed s("set_wbem_proxy_blanket");
  if (s->handle<sim::ComServices>(services.value()) == nullptr) return sim::kEInvalidArg;
  if (auto code = s->fault(sim::Call::SetProxyBlanket, "")) return *code;
  return err::success;
}

uint32_t wbem_get_property_text(const ComObject& object, WideView name, Wide& out) {
  Installed s("wbem_get_property_text");
  const sim::ComWmiRef* ref = s->handle<sim::ComWmiRef>(object.value());
  if (ref == nullptr) return sim::kEInvalidArg;
  const std::string name8 = wtf8_from_wide(name);
  if (auto code = s->fault(sim::Call::GetProperty, name8)) return *code;
  for (const auto& [property, value] : s->wmi_objects[ref->object].properties) {
    if (sim::same_name(property, name8)) {
      out = wide_from_wtf8(value);
      return err::success;
    }
  }
  return sim::kWbemENotFound;
}

void com_release(uintptr_t object) {
  Installed s("com_release");
  auto it = s->handles.find(object);
  if (it == s->handles.end() || !(std::holds_alternative<sim::ComLocator>(it->second) ||
                                  std::holds_alternative<sim::ComServices>(it->second) ||
                                  std::holds_alternative<sim::ComWmiRef>(it->second))) {
    sim::fatal("com_release: not a live COM object");
  }
  s->handles.erase(it);
}

std::optional<Wide> take_com_error_description() {
  Installed s("take_com_error_description");
  auto it = s->com_errors.find(std::this_thread::get_id());
  if (it == s->com_errors.end()) return std::nullopt;
  Wide text = wide_from_wtf8(it->second);
  s->com_errors.erase(it);
  return text;
}

}  // namespace zv::sys
