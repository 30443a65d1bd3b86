// Opening the program's window, and what happens when it cannot be opened:
// one relaunch with software rendering, else the error box.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/shell.h"

namespace zv {

// The adapter error, one text for both languages.
inline constexpr std::string_view kNoAdapterError = "DirectX 12: немає адаптера / no adapter";

// The graphics adapter rule: without the software flag the first adapter that
// is not a CPU rasteriser, else (or with the flag) the first CPU rasteriser;
// none is the adapter error.
gui::AdapterChooser::Choice select_adapter(bool software, const std::vector<gui::GraphicsAdapter>& adapters);

// The rule as the renderer is handed it, holding its own copy of the flag.
class AdapterSelection : public gui::AdapterChooser {
 public:
  explicit AdapterSelection(bool software) : software_(software) {}
  Choice choose(const std::vector<gui::GraphicsAdapter>& adapters) const override {
    return select_adapter(software_, adapters);
  }
  bool software() const { return software_; }

 private:
  bool software_;
};

// The window's start options.
gui::WindowOptions window_options(bool software);

// What opens the window and runs it until it closes: gui::run_shell, or a
// test's stand-in.
using ShellRunner = std::function<std::optional<std::string>(const gui::WindowOptions&, const gui::AppCreator&)>;

// Opens the window and returns the exit code (0) after it closes, after a
// relaunch with "--software", or after the error box.
int run_window(bool software, const ShellRunner& run_shell = gui::run_shell);

// Starts the program's own executable again with the single argument
// "--software" (normal window, not waited for); false when its path cannot
// be read or the child cannot be started.
bool relaunch_software();

// The error box: the message of the current language, an empty line and the
// error's text, with the program's name as caption.
void show_start_failure(std::string_view error);

}  // namespace zv
