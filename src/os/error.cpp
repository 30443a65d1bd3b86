#include "os/error.h"

#include "os/sys.h"
#include "text/utf.h"

namespace zv {

std::string trim_trailing_space(std::string text) {
  while (!text.empty()) {
    char c = text.back();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    text.pop_back();
  }
  return text;
}

namespace {
std::string system_description(uint32_t code) {
  auto message = sys::format_system_message(code);
  return message ? trim_trailing_space(utf8_from_wide_lossy(*message)) : std::string();
}
}  // namespace

std::string os_error_text(uint32_t code) {
  std::string text = system_description(code);
  if (!text.empty()) text += ' ';
  text += "(os error " + std::to_string(code) + ")";
  return text;
}

uint32_t hresult_from_win32(uint32_t code) { return 0x80070000u | (code & 0xFFFFu); }

namespace {
// A worker thread's broken invariant must not take the window down with it.
thread_local bool t_worker_thread = false;
}  // namespace

void end_thread_on_internal_error() { t_worker_thread = true; }

void fatal_internal_error(const char* what) {
  // `what` is kept for a debugger; the program prints nothing.
  if (t_worker_thread) throw InternalError{what};
  sys::exit_process(101);
}

std::string hresult_text(uint32_t hr) { return system_description(hr); }

std::string com_error_text(uint32_t hr) {
  if (auto description = sys::take_com_error_description()) {
    std::string text = trim_trailing_space(utf8_from_wide_lossy(*description));
    if (!text.empty()) return text;
  }
  return hresult_text(hr);
}

}  // namespace zv
