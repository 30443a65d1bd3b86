// Step 0: closing the programs of the chosen families and, for Everything,
// Office's helpers and services.
#include "engine/close.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/steps.h"
#include "office/rules.h"
#include "os/error.h"
#include "os/process.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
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
  {
    sys::RegKey key;
    const std::string path = std::string(kServicesKey) + std::string(service);
    if (sys::reg_open_key_ex(ctx.machine.hive(HiveSlot::Machine), wide_from_wtf8(path), sys::reg::key_read, key) !=
        sys::err::success) {
      return;
    }
  }
  const std::string name(service);
  if (ctx.dry_run) {
    push_item(ctx, ItemKind::Normal, service_label(), name);
    return;
  }
  // A service that is not running fails to stop; deleting it is what counts.
  (void)run_system_tool(ctx.machine.system_root, "sc.exe", {"stop", name}, kToolTimeoutSeconds);
  const Result<uint32_t> deleted =
      run_system_tool(ctx.machine.system_root, "sc.exe", {"delete", name}, kToolTimeoutSeconds);
  if (!deleted.ok()) {
    push_item(ctx, ItemKind::Failed, service_label(), name + " — " + deleted.error());
  } else if (deleted.value() != 0) {
    const std::string reason = "sc.exe: " + std::string(tr("код", "code")) + " " +
                               std::to_string(static_cast<int32_t>(deleted.value()));
    push_item(ctx, ItemKind::Failed, service_label(), name + " — " + reason);
  } else {
    push_item(ctx, ItemKind::Normal, service_label(), name);
  }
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
    std::string text = p.stem + ".exe";
    if (ctx.dry_run) {
      push_item(ctx, ItemKind::Normal, process_label(), std::move(text));
      continue;
    }
    const Status killed = kill_process(p, image);
    if (killed.ok()) {
      push_item(ctx, ItemKind::Normal, process_label(), std::move(text));
    } else {
      push_item(ctx, ItemKind::Failed, process_label(), text + " — " + killed.error());
    }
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
