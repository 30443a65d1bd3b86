// The program's entry and the command-line check: the interface language,
// the choice between the window and the check, and the check itself (options,
// report file, exit code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/front_door.h"
#include "text/language.h"

namespace zv {

struct ReportModeOptions {
  std::string log_path;                // as typed; may be empty
  std::optional<Language> language;    // from "/lang"
  ProductFamily target = ProductFamily::Everything;
  bool user_settings = false;
};

// The automatic choice: Ukrainian when the UI language's or the default
// locale's primary language is 0x22, or the nation GeoID is 241.
Language detect_language();

// The value after the first argument equal to `option` (compared with the
// lower-cased copies), as typed.
std::optional<std::string> option_value(const std::vector<std::string>& args,
                                        const std::vector<std::string>& lower, std::string_view option);
bool has_option(const std::vector<std::string>& lower, std::string_view option);

// The report path when the arguments ask for the check, else absent (the
// window starts).
std::optional<std::string> report_mode_log_path(const std::vector<std::string>& args,
                                                const std::vector<std::string>& lower);

ReportModeOptions read_report_options(const std::vector<std::string>& args,
                                      const std::vector<std::string>& lower, std::string log_path);

// Runs the check on this machine and gives the report text. Sets the
// language from "/lang" first.
std::string run_check(const ReportModeOptions& options);

// Writes the byte-order mark and the report in one write; false when the
// file cannot be created or written.
bool write_report_file(const std::string& path, std::string_view report);

// The command-line check; ends the process with 0, or 1 when the report file
// cannot be written.
[[noreturn]] void run_report_mode(const std::vector<std::string>& args, const std::vector<std::string>& lower,
                                  std::string log_path);

}  // namespace zv
