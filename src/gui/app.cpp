#include "gui/app.h"

#include "gui/art/mark.h"
#include "gui/fonts.h"
#include "gui/frame.h"
#include "gui/theme.h"
#include "gui/workers.h"

namespace zv::gui {

void Application::update(Ui& ui) { app_update(state_, ui); }

Created create_app(Toolkit& toolkit) {
  // The fonts of the Windows fonts folder; without a regular face nothing
  // else is made.
  if (std::optional<std::string> error = install_program_fonts(toolkit)) return {nullptr, std::move(*error)};
  apply_theme(toolkit, system_prefers_dark());
  auto app = std::make_unique<Application>();
  AppState& state = app->state();
  state.logo_texture = upload_mark(toolkit);
  // The window keeps the receiving end and one sending end, of which every
  // worker gets a copy. Every other field starts as AppState has it: no run,
  // no survey yet, no previews, no toast, the main view, Office selected.
  WorkerChannel::Ends channel = WorkerChannel::create();
  state.sender = channel.sender;
  state.receiver = std::move(channel.receiver);
  // The first check runs beside the first frames.
  reset_and_check(state, toolkit.repaint_handle());
  return {std::move(app), {}};
}

}  // namespace zv::gui
