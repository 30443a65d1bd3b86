#include "app/window_start.h"

#include <string>

#include "os/sys.h"
#include "text/language.h"
#include "text/utf.h"

namespace zv {

namespace {
constexpr uint32_t kErrorBoxFlags = 0x10;  // MB_ICONERROR | MB_OK
}

void show_start_failure(std::string_view error) {
  std::string text(tr("Не вдалося відкрити вікно програми.", "The program window could not be opened."));
  text += "\n\n";
  text += error;
  sys::message_box(wide_from_wtf8(text), u"Zarvelin", kErrorBoxFlags);
}

int run_window(bool /*software*/) {
  // This build has no window yet: starting it fails the way a window that
  // cannot be created does.
  show_start_failure("the window is not part of this build");
  return 0;
}

}  // namespace zv
