#include "app/window_start.h"

#include <string>

#include "gui/app.h"
#include "gui/art/window_icon.h"
#include "os/process.h"
#include "os/sys_child.h"
#include "os/sys_startup.h"
#include "text/language.h"
#include "text/utf.h"

namespace zv {

namespace {
constexpr uint32_t kErrorBoxFlags = 0x10;  // MB_ICONERROR | MB_OK
}

gui::AdapterChooser::Choice select_adapter(bool software, const std::vector<gui::GraphicsAdapter>& adapters) {
  if (!software) {
    for (size_t i = 0; i < adapters.size(); ++i) {
      if (!adapters[i].software) return {i, {}};
    }
  }
  for (size_t i = 0; i < adapters.size(); ++i) {
    if (adapters[i].software) return {i, {}};
  }
  return {std::nullopt, std::string(kNoAdapterError)};
}

gui::WindowOptions window_options(bool software) {
  gui::WindowOptions options;
  options.title = "Zarvelin";
  options.app_id = "Zarvelin";
  options.inner_width = 1000;
  options.inner_height = 700;
  options.min_inner_width = 900;
  options.min_inner_height = 640;
  options.icon_rgba = window_icon_rgba();
  options.decorations = false;  // the window draws its own title bar and frame
  options.adapter_chooser = std::make_shared<AdapterSelection>(software);
  return options;
}

bool relaunch_software() {
  const std::optional<std::string> own = own_executable_path();
  if (!own) return false;
  // The path goes to the system as the file to start (never searched for or
  // split at blanks) and, quoted, as the command line's first argument.
  sys::Handle child;
  if (sys::start_program_with_window(wide_from_wtf8(*own), wide_from_wtf8(build_command_line(*own, {"--software"})),
                                     child) != sys::err::success) {
    return false;
  }
  child.reset();  // not waited for: the relaunched copy takes over
  return true;
}

void show_start_failure(std::string_view error) {
  std::string text(tr("Не вдалося відкрити вікно програми.", "The program window could not be opened."));
  text += "\n\n";
  text += error;
  sys::message_box(wide_from_wtf8(text), u"Zarvelin", kErrorBoxFlags);
}

int run_window(bool software, const ShellRunner& run_shell) {
  const std::optional<std::string> error = run_shell(window_options(software), gui::create_app);
  if (!error) return 0;
  // The shell has torn its window down by now, so the relaunched copy's
  // window is the only one. A copy that already had the flag never
  // relaunches again.
  if (!software && relaunch_software()) return 0;
  show_start_failure(*error);
  return 0;
}

}  // namespace zv
