// Step 0: closing the programs of the chosen families and, for Everything,
// Office's helpers and services.
#include "engine/close.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/change.h"
#include "office/rules.h"
#include "os/error.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_processes.h"
#include "os/sys_time.h"
#include "text/language.h"
#include "text/utf.h"

namespace zv {

namespace {

constexpr uint32_t kToolTimeoutSeconds = 300;
constexpr uint32_t kPauseBetweenPassesMs = 1500;
constexpr std::string_view kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";

template <size_t N>
bool listed(const std::array<std::string_view, N>& stems, std::string_view stem) {
  return std::find(stems.begin(), stems.end(), stem) != stems.end();
}

// The process's own image path; absent when it cannot be read.
std::optional<std::string> image_path(uint32_t pid) {
  sys::Handle process;
  if (sys::open_process(sys::proc::process_query_limited_information, pid, process) != sys::err::success) {
    return std::nullopt;
  }
  sys::Wide image;
  if (sys::query_full_process_image_name(process, image) != sys::err::success) return std::nullopt;
  return utf8_from_wide_lossy(image);
}

// Whether the process is ended; for a program ended only when its image lies
// in Office's own folders, `image` receives the path judged, so that the
// process ended is still that one.
bool is_ended(const ProcessEntry& p, const std::vector<ProductFamily>& families, bool everything,
              std::string& image) {
  for (ProductFamily family : families) {
    const auto stems = family_executables(family);
    if (std::find(stems.begin(), stems.end(), p.stem) != stems.end()) return true;
  }
  if (!everything) return false;
  if (listed(office_helper_processes, p.stem)) return true;
  if (!listed(office_folder_processes, p.stem)) return false;
  // A whole Office folder: another vendor's "C:\Program Files\Microsoft
  // Office Tools\Contoso CRM\office.exe" is not Office's.
  std::optional<std::string> path = image_path(p.pid);
  if (!path || !names_office_folder(*path)) return false;
  image = std::move(*path);
  return true;
}

std::string_view process_label() { return tr("процес", "process"); }
std::string_view service_label() { return tr("служба", "service"); }

void remove_service(EngineContext& ctx, std::string_view service) {
  if (!key_exists(ctx.machine.hive(HiveSlot::Machine), std::string(kServicesKey) + std::string(service))) return;
  const std::string name(service);
  // A service that is not running fails to stop; deleting it is what counts.
  (void)change::run_tool(ctx, "sc.exe", {"stop", name}, kToolTimeoutSeconds);
  const Status deleted = change::run_tool(ctx, "sc.exe", {"delete", name}, kToolTimeoutSeconds);
  change::record(ctx, service_label(), name, deleted);
}

}  // namespace

void close_office_processes(EngineContext& ctx) {
  const bool everything = ctx.target == ProductFamily::Everything;
  const std::vector<ProductFamily> families =
      everything ? std::vector<ProductFamily>{ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project}
                 : std::vector<ProductFamily>{ctx.target};
  for (const ProcessEntry& p : list_processes()) {
    std::string image;
    if (!is_ended(p, families, everything, image)) continue;
    const Status ended = change::end_process(ctx, p, image);
    change::record(ctx, process_label(), p.stem + ".exe", ended);
  }
}

StepResult close_programs_and_services(EngineContext& ctx) {
  close_office_processes(ctx);
  if (ctx.target != ProductFamily::Everything) return std::nullopt;
  for (std::string_view service : office_services) remove_service(ctx, service);
  if (!ctx.dry_run) {
    // Programs that a helper or service restarted are caught by a second pass.
    sys::sleep_ms(kPauseBetweenPassesMs);
    close_office_processes(ctx);
  }
  return std::nullopt;
}

}  // namespace zv
