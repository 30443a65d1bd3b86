// Steps 2 and 3: Office's scheduled tasks; the product keys of Windows'
// licensing service, the user's licence files and keys and the saved Office
// sign-in credentials.
#include "engine/tasks_keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change.h"
#include "engine/removal.h"
#include "office/rules.h"
#include "os/error.h"
#include "os/process.h"
#include "os/sys_captured.h"
#include "os/sys_child.h"
#include "os/sys_credentials.h"
#include "os/sys_errors.h"
#include "os/sys_processes.h"
#include "os/sys_wmi.h"
#include "os/wmi.h"
#include "text/language.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr uint32_t kTaskDeleteTimeoutSeconds = 300;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kReadChunkBytes = 4096;

struct LicensingSource {
  std::string_view class_name;
  std::string_view application_id;
};

// The WMI classes that hold Office product keys, with the application
// identifier of Office's licensing in each.
constexpr std::array<LicensingSource, 2> kLicensingSources = {{
    {"SoftwareLicensingProduct", "0ff1ce15-a989-479d-af46-f275c6370663"},
    {"OfficeSoftwareProtectionProduct", "59a52881-a989-479d-af46-f275c6370663"},
}};

constexpr std::string_view kOfficeLicensingFolder = "Microsoft\\Office";
constexpr std::array<std::string_view, 3> kLicenceFolders = {"Licenses", "16.0\\Licensing", "15.0\\Licensing"};
constexpr std::array<std::string_view, 2> kLicensingVersions = {"16.0", "15.0"};
constexpr std::u16string_view kCredentialFilter = u"MicrosoftOffice*";

struct LicensingRow {
  std::string path;
  std::string name;
  std::string partial_key;
};

bool failed(uint32_t hr) { return (hr & 0x80000000u) != 0; }

// A failed call may leave an error object on the thread that describes only
// that call; it must not become the description of a later failure.
void drop_com_error() { (void)sys::take_com_error_description(); }

// ---- Scheduled tasks -------------------------------------------------------------

// Everything "schtasks.exe /Query /FO CSV /NH" prints, read while the tool
// runs (a long list would otherwise fill the pipe and stop it), then the tool
// waited for without a time-out. Empty when it cannot be started.
std::string read_task_list(const std::string& system_root) {
  ChildCommand command = system32_command(system_root, "schtasks.exe");
  if (command.program.empty()) return {};
  command.arguments = {"/Query", "/FO", "CSV", "/NH"};
  command.output_null = false;

  sys::ChildSpec child_spec;
  child_spec.program = wide_from_wtf8(command.program);
  child_spec.command_line = wide_from_wtf8(build_command_line(command.program, command.arguments));
  child_spec.creation_flags = command.creation_flags;
  child_spec.stdin_null = true;
  child_spec.output_null = false;
  sys::Handle child;
  sys::Handle output;
  if (sys::create_process_captured(child_spec, child, output) != sys::err::success) return {};

  std::string bytes;
  std::vector<uint8_t> buffer(kReadChunkBytes);
  for (;;) {
    uint32_t read = 0;
    if (sys::read_pipe(output, buffer.data(), kReadChunkBytes, read) != sys::err::success) break;
    bytes.append(reinterpret_cast<const char*>(buffer.data()), read);
  }
  // Closed before the wait: should reading have stopped early, the tool's
  // further writes fail instead of blocking it for ever.
  output.reset();
  uint32_t ignored = 0;
  (void)sys::wait_for_single_object(child, kInfinite, ignored);  // the exit code is not looked at
  return bytes;
}

// UTF-8 with every invalid sequence replaced by U+FFFD.
std::string as_utf8(std::string_view bytes) { return utf8_from_wide_lossy(wide_from_wtf8(bytes)); }

std::string_view task_label() { return tr("завдання", "task"); }

// ---- Product keys ------------------------------------------------------------------

void collect_rows(const sys::ComObject& services, const LicensingSource& source,
                  std::vector<LicensingRow>& rows) {
  const std::string query = "SELECT ID, Name, PartialProductKey FROM " + std::string(source.class_name) +
                            " WHERE ApplicationId='" + std::string(source.application_id) +
                            "' AND PartialProductKey IS NOT NULL";
  sys::ComObject result;
  if (failed(sys::wbem_exec_query(services, wide_from_wtf8(query),
                                  sys::wmi::flag_return_immediately | sys::wmi::flag_forward_only, result)) ||
      !result) {
    drop_com_error();
    return;
  }
  for (;;) {
    sys::ComObject row;
    uint32_t returned = 0;
    const uint32_t hr = sys::wbem_next(result, sys::wmi::infinite, row, returned);
    if (failed(hr)) drop_com_error();
    if (failed(hr) || returned == 0 || !row) break;
    LicensingRow collected;
    if (auto relpath = wmi_get_string(row, "__RELPATH")) {
      collected.path = *relpath;
    } else if (auto id = wmi_get_string(row, "ID")) {
      collected.path = std::string(source.class_name) + ".ID=\"" + *id + "\"";
    } else {
      continue;  // no path to call the method on
    }
    collected.name = wmi_get_string(row, "Name").value_or("Office");
    collected.partial_key = wmi_get_string(row, "PartialProductKey").value_or("");
    rows.push_back(std::move(collected));
  }
}

bool key_is_kept(ProductFamily target, const LicensingRow& row) {
  if (target == ProductFamily::Everything) return true;
  return family_of("", row.name) == target && !contains_ci(row.name, "Click-to-Run");
}

void remove_product_keys(EngineContext& ctx) {
  std::vector<LicensingRow> rows;
  {
    auto wmi = wmi_connect();
    if (!wmi.ok()) {
      change::record_failure(ctx, "WMI", wmi.error());
      return;
    }
    for (const LicensingSource& source : kLicensingSources) collect_rows(wmi.value().services, source, rows);
  }  // the first connection is released before any key is removed

  for (const LicensingRow& row : rows) {
    if (!key_is_kept(ctx.target, row)) continue;
    const Status removed = change::uninstall_product_key(ctx, row.path);
    change::record(ctx, tr("ключ продукту", "product key"), row.name + " (\u2026" + row.partial_key + ")", removed);
  }
}

// ---- Licence files and keys, credentials -----------------------------------------

void remove_licence_files_and_keys(EngineContext& ctx) {
  if (auto base = winpath::join(ctx.machine.local_app_data, kOfficeLicensingFolder)) {
    for (std::string_view folder : kLicenceFolders) {
      if (auto path = winpath::join(*base, folder)) remove_folder(ctx, *path);
    }
  }
  for (std::string_view version : kLicensingVersions) {
    remove_key(ctx, HiveSlot::User, "SOFTWARE\\Microsoft\\Office\\" + std::string(version) + "\\Common\\Licensing");
  }
}

void remove_office_credentials(EngineContext& ctx) {
  if (!ctx.machine.user_is_self) {
    change::record_note(ctx, std::string(tr("облікові дані іншого користувача Windows недоступні",
                                            "another Windows user's credentials are not accessible")));
    return;
  }
  std::vector<sys::CredentialEntry> credentials;
  // A failure, also "nothing matches", records nothing.
  if (sys::cred_enumerate(kCredentialFilter, 0, credentials) != sys::err::success) return;
  for (const sys::CredentialEntry& credential : credentials) {
    if (!is_valid_utf16(credential.target_name)) continue;
    const Status deleted = change::delete_credential(ctx, credential);
    change::record(ctx, tr("облікові дані", "credential"), utf8_from_wide_lossy(credential.target_name), deleted);
  }
}

}  // namespace

StepResult remove_scheduled_tasks(EngineContext& ctx) {
  std::vector<std::string> names = office_task_name(as_utf8(read_task_list(ctx.machine.system_root)));
  std::sort(names.begin(), names.end());  // by bytes, in the case schtasks printed them
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) {
    const Status deleted = change::run_tool(ctx, "schtasks.exe", {"/Delete", "/TN", name, "/F"}, kTaskDeleteTimeoutSeconds);
    change::record(ctx, task_label(), name, deleted);
  }
  return std::nullopt;
}

StepResult remove_keys_and_licences(EngineContext& ctx) {
  remove_product_keys(ctx);
  if (ctx.target == ProductFamily::Everything) {
    remove_licence_files_and_keys(ctx);
    if (ctx.user_settings) remove_office_credentials(ctx);
  }
  return std::nullopt;
}

}  // namespace zv
