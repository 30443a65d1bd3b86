// The simulated environment variables, names compared without regard to
// case.
#include "os/sim/state.h"
#include "os/sys_environment.h"
#include "text/utf.h"

namespace zv::sim {

void Machine::set_env(std::string_view name, std::string_view value) {
  auto l = lock(*state_);
  const Wide wide = wide_from_wtf8(name);
  state_->environment[fold(wide)] = {wide, wide_from_wtf8(value)};
}

void Machine::unset_env(std::string_view name) {
  auto l = lock(*state_);
  state_->environment.erase(fold(wide_from_wtf8(name)));
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

std::optional<Wide> get_environment_variable(WideView name) {
  Installed s("get_environment_variable");
  auto it = s->environment.find(sim::fold(name));
  if (it == s->environment.end()) return std::nullopt;
  return it->second.second;
}

}  // namespace zv::sys
