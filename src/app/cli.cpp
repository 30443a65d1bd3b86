#include "app/cli.h"

#include "engine/front_door.h"
#include "os/files.h"
#include "os/sys_files.h"
#include "os/sys_startup.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv {

namespace {

constexpr uint32_t kUkrainianPrimaryLanguage = 0x22;
constexpr int32_t kUkraineGeoId = 241;

}  // namespace

Language detect_language() {
  // All three are asked every time.
  const uint32_t ui = sys::get_user_default_ui_language();
  const uint32_t locale = sys::get_user_default_lcid();
  const int32_t geo = sys::get_user_geo_id();
  const bool ukrainian = (ui & 0x3FF) == kUkrainianPrimaryLanguage ||
                         (locale & 0x3FF) == kUkrainianPrimaryLanguage || geo == kUkraineGeoId;
  return ukrainian ? Language::Ukrainian : Language::English;
}

std::optional<std::string> option_value(const std::vector<std::string>& args,
                                        const std::vector<std::string>& lower, std::string_view option) {
  for (size_t i = 0; i < lower.size(); ++i) {
    if (lower[i] != option) continue;
    if (i + 1 < args.size()) return args[i + 1];
    return std::nullopt;
  }
  return std::nullopt;
}

bool has_option(const std::vector<std::string>& lower, std::string_view option) {
  for (const auto& arg : lower) {
    if (arg == option) return true;
  }
  return false;
}

std::optional<std::string> report_mode_log_path(const std::vector<std::string>& args,
                                                const std::vector<std::string>& lower) {
  if (!has_option(lower, "/dryrun")) return std::nullopt;
  return option_value(args, lower, "/log");
}

ReportModeOptions read_report_options(const std::vector<std::string>& args,
                                      const std::vector<std::string>& lower, std::string log_path) {
  ReportModeOptions options;
  options.log_path = std::move(log_path);
  if (auto lang = option_value(args, lower, "/lang")) {
    options.language = *lang == "en" ? Language::English : Language::Ukrainian;
  }
  if (auto product = option_value(args, lower, "/product")) {
    const std::string name = to_lower(*product);
    if (name == "office") options.target = ProductFamily::Office;
    if (name == "visio") options.target = ProductFamily::Visio;
    if (name == "project") options.target = ProductFamily::Project;
  }
  options.user_settings = has_option(lower, "/user");
  return options;
}

std::string run_check(const ReportModeOptions& options) {
  if (options.language) set_language(*options.language);
  return run_with_report({.target = options.target, .dry_run = true, .user_settings = options.user_settings}).text;
}

bool write_report_file(const std::string& path, std::string_view report) {
  std::string bytes = "\xEF\xBB\xBF";
  bytes += report;
  if (bytes.size() > UINT32_MAX) return false;
  sys::Handle file;
  if (sys::create_file_for_writing(typed_system_path(path), file) != sys::err::success) return false;
  uint32_t written = 0;
  const auto size = static_cast<uint32_t>(bytes.size());
  return sys::write_file(file, reinterpret_cast<const uint8_t*>(bytes.data()), size, written) ==
             sys::err::success &&
         written == size;
}

void run_report_mode(const std::vector<std::string>& args, const std::vector<std::string>& lower,
                     std::string log_path) {
  const ReportModeOptions options = read_report_options(args, lower, std::move(log_path));
  const std::string report = run_check(options);
  sys::exit_process(write_report_file(options.log_path, report) ? 0 : 1);
}

}  // namespace zv
