#include "app/entry.h"

#include <exception>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/window_start.h"
#include "os/error.h"
#include "os/sys_startup.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv {

int app_main() {
  std::set_terminate([] { fatal_internal_error("unhandled exception"); });
  std::vector<std::string> args;
  for (const sys::Wide& arg : sys::command_line_arguments()) args.push_back(wtf8_from_wide(arg));
  set_language(detect_language());
  std::vector<std::string> lower;
  for (const std::string& arg : args) lower.push_back(to_lower(arg));
  if (auto log_path = report_mode_log_path(args, lower)) run_report_mode(args, lower, std::move(*log_path));
  bool software = false;
  for (const std::string& arg : args) software = software || arg == "--software";
  return run_window(software);
}

}  // namespace zv
