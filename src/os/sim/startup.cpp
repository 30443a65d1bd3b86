// What the program asks the system at start-up and on its way out: its
// command line, the user's language settings, and the exit itself.
#include <algorithm>

#include "os/sim/state.h"
#include "text/utf.h"

namespace zv::sim {

void Machine::set_command_line(std::string_view command_line) {
  auto l = lock(*state_);
  state_->command_line = std::string(command_line);
}

const std::vector<Machine::MessageBox>& Machine::message_boxes() const { return state_->message_boxes; }

void Machine::set_self_image(std::string_view path) {
  auto l = lock(*state_);
  state_->self().image_path = std::string(path);
}

void Machine::set_current_directory(std::string_view folder) {
  auto l = lock(*state_);
  state_->current_directory = wide_from_wtf8(folder);
}

void Machine::set_user_locale(uint16_t ui_language, uint32_t lcid, int32_t geo_id) {
  auto l = lock(*state_);
  state_->ui_language = ui_language;
  state_->lcid = lcid;
  state_->geo_id = geo_id;
}

}  // namespace zv::sim

namespace zv::sys {

using sim::Installed;

std::vector<Wide> command_line_arguments() {
  Installed s("command_line_arguments");
  std::vector<Wide> args;
  for (const std::string& arg : sim::split_command_line(s->command_line)) args.push_back(wide_from_wtf8(arg));
  return args;
}

uint16_t get_user_default_ui_language() {
  Installed s("get_user_default_ui_language");
  return s->ui_language;
}

uint32_t get_user_default_lcid() {
  Installed s("get_user_default_lcid");
  return s->lcid;
}

uint32_t get_module_file_name(char16_t* buffer, uint32_t capacity, uint32_t& length) {
  Installed s("get_module_file_name");
  length = 0;
  if (auto code = s->fault(sim::Call::ModuleFileName, "")) return *code;
  const Wide path = wide_from_wtf8(s->self().image_path);
  if (capacity == 0) return err::insufficient_buffer;
  // As the system does: what fits, NUL-terminated, and the error when cut.
  const size_t copied = std::min<size_t>(path.size(), capacity - 1);
  std::copy_n(path.data(), copied, buffer);
  buffer[copied] = u'\0';
  length = static_cast<uint32_t>(copied);
  return copied < path.size() ? err::insufficient_buffer : err::success;
}

int32_t get_user_geo_id() {
  Installed s("get_user_geo_id");
  return s->geo_id;
}

void exit_process(uint32_t code) { throw sim::ProcessExit{code}; }

void message_box(WideView text, WideView caption, uint32_t flags) {
  Installed s("message_box");
  s->message_boxes.push_back({wtf8_from_wide(text), wtf8_from_wide(caption), flags});
}

}  // namespace zv::sys
