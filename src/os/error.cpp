#include "os/error.h"

#include "os/sys_errors.h"
#include "os/sys_startup.h"
#include "text/language.h"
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

std::string nul_in_path_text() {
  return std::string(tr("шлях містить символ NUL", "the path holds a NUL character"));
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

void fatal_internal_error(const char* what) {
  // `what` is kept for a debugger; the program prints nothing.
  if (t_worker_thread) throw InternalError{what};
  sys::exit_process(101);
}

namespace {
// "<description> (0x8007000E)", or "(0x8007000E)" without a description.
std::string with_hresult(std::string description, uint32_t hr) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string code = "(0x";
  for (int shift = 28; shift >= 0; shift -= 4) code += kHex[(hr >> shift) & 0xFu];
  code += ')';
  if (description.empty()) return code;
  return description + ' ' + code;
}
}  // namespace

std::string hresult_text(uint32_t hr) { return with_hresult(system_description(hr), hr); }

std::string com_error_text(uint32_t hr) {
  if (auto description = sys::take_com_error_description()) {
    std::string text = trim_trailing_space(utf8_from_wide_lossy(*description));
    if (!text.empty()) return with_hresult(std::move(text), hr);
  }
  return hresult_text(hr);
}

}  // namespace zv
