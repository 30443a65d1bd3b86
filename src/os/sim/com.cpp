// Simulated COM set-up: apartment initialisation per thread, process
// security once per machine, and the release of COM objects.
#include "os/sim/state.h"
#include "os/sys_com.h"

namespace zv::sim {

namespace {

constexpr uint32_t kSFalse = 1;
constexpr uint32_t kRpcETooLate = 0x80010119u;

}  // namespace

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

}  // namespace zv::sys
