#include "engine/change.h"

#include "os/files.h"
#include "os/registry.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "os/sys_security.h"
#include "os/sys_shell.h"
#include "os/wmi.h"
#include "text/language.h"
#include "text/utf.h"

namespace zv::change {

namespace {

// Between an item's text and the reason it failed.
constexpr std::string_view kFailedSeparator = " — ";

const sys::RegKey& hive(const EngineContext& ctx, HiveSlot slot) { return ctx.machine.hive(slot); }

// Enables one privilege in the process token, which is opened for this one
// change and closed again. Enabled only when the adjustment succeeded and
// assigned it (no ERROR_NOT_ALL_ASSIGNED).
bool enable_privilege(sys::WideView name) {
  sys::Handle token;
  if (sys::open_process_token(sys::get_current_process(),
                              sys::proc::token_adjust_privileges | sys::proc::token_query,
                              token) != sys::err::success) {
    return false;
  }
  sys::PrivilegeId privilege;
  if (sys::lookup_privilege_value(name, privilege) != sys::err::success) return false;
  uint32_t last_error = 0;
  const bool ok = sys::adjust_token_privilege(token, privilege, sys::sec::se_privilege_enabled, last_error);
  return ok && last_error == sys::err::success;
}

// Makes BUILTIN\Administrators the owner of the tree and gives it full
// access, inherited by files and subfolders, in place of the old lists. The
// privileges stay enabled for the rest of the process.
void reset_ownership(std::string_view path) {
  const bool take_ownership = enable_privilege(sys::sec::take_ownership_privilege);
  const bool restore = enable_privilege(sys::sec::restore_privilege);
  if (!take_ownership && !restore) return;
  sys::SecurityId administrators;
  if (sys::create_well_known_sid(sys::sec::win_builtin_administrators_sid, administrators) !=
      sys::err::success) {
    return;
  }
  sys::ExplicitAccess entry;
  entry.access_mask = sys::sec::file_all_access;
  entry.mode = sys::sec::set_access;
  entry.inheritance = sys::sec::object_inherit_ace | sys::sec::container_inherit_ace;
  entry.trustee = administrators;
  sys::AccessList dacl;
  if (sys::set_entries_in_acl(entry, dacl) != sys::err::success) return;
  take_ownership_tree(path, administrators, dacl);
}

Status failed_with(std::string_view reason) { return Status::fail(std::string(reason)); }

}  // namespace

// ---- Items -----------------------------------------------------------------

bool record(EngineContext& ctx, std::string_view label, std::string text, const Status& outcome,
            uint64_t removed_bytes) {
  if (!outcome.ok()) {
    record_failed(ctx, label, std::move(text), outcome.error());
    return false;
  }
  record_done(ctx, label, std::move(text));
  if (removed_bytes != 0) ctx.journal.add_removed_bytes(removed_bytes);
  return true;
}

void record_done(EngineContext& ctx, std::string_view label, std::string text) {
  push_item(ctx, ItemKind::Normal, label, std::move(text));
}

void record_failed(EngineContext& ctx, std::string_view label, std::string text, std::string_view reason) {
  text += kFailedSeparator;
  text += reason;
  push_item(ctx, ItemKind::Failed, label, std::move(text));
}

void record_failure(EngineContext& ctx, std::string_view label, std::string reason) {
  push_item(ctx, ItemKind::Failed, label, std::move(reason));
}

void record_kept(EngineContext& ctx, std::string_view label, std::string text) {
  push_item(ctx, ItemKind::Kept, label, std::move(text));
}

void record_note(EngineContext& ctx, std::string text) { push_item(ctx, ItemKind::Note, "", std::move(text)); }

// ---- Acts ------------------------------------------------------------------

Status act(EngineContext& ctx, const std::function<Status()>& acts) {
  if (ctx.dry_run) return {};
  return acts();
}

Status delete_key(EngineContext& ctx, HiveSlot slot, std::string_view path) {
  if (ctx.dry_run) return {};
  return delete_key_tree(hive(ctx, slot), path);
}

Status delete_value(EngineContext& ctx, HiveSlot slot, std::string_view path, std::string_view name) {
  if (ctx.dry_run) return {};
  return zv::delete_value(hive(ctx, slot), path, name);
}

Status set_text_value(EngineContext& ctx, HiveSlot slot, std::string_view path, std::string_view name,
                      std::string_view text) {
  if (ctx.dry_run) return {};
  return zv::set_text_value(hive(ctx, slot), path, name, text);
}

Status remove_folder(EngineContext& ctx, std::string_view path, bool is_link) {
  if (ctx.dry_run || remove_dir_tree(path)) return {};
  // A junction or link given as the folder loses only the link: its
  // target's owner and access list are never touched.
  if (!is_link) reset_ownership(path);
  if (remove_dir_tree(path)) return {};
  return failed_with(tr("частина файлів зайнята; перезавантажте комп'ютер і повторіть",
                        "some files are in use; restart the computer and repeat"));
}

Status remove_folder_as_is(EngineContext& ctx, std::string_view path) {
  if (ctx.dry_run || remove_dir_tree(path)) return {};
  return failed_with(tr("теку не вдалося видалити", "the folder could not be removed"));
}

Status remove_empty_folder(EngineContext& ctx, std::string_view path) {
  if (ctx.dry_run) return {};
  if (const uint32_t rc = sys::remove_directory(system_path(path)); rc != sys::err::success) {
    return Status::fail(os_error_text(rc));
  }
  return {};
}

Status delete_file(EngineContext& ctx, std::string_view path) {
  if (ctx.dry_run) return {};
  return zv::delete_file(path);
}

Status end_process(EngineContext& ctx, const ProcessEntry& listed, std::string_view listed_image) {
  if (ctx.dry_run) return {};
  return kill_process(listed, listed_image);
}

Status run_tool(EngineContext& ctx, std::string_view tool, const std::vector<std::string>& arguments,
                uint32_t timeout_seconds) {
  if (ctx.dry_run) return {};
  const Result<uint32_t> ran = run_system_tool(ctx.machine.system_root, tool, arguments, timeout_seconds);
  if (!ran.ok()) return Status::fail(ran.error());
  if (ran.value() == 0) return {};
  return Status::fail(std::string(tool) + ": " + std::string(tr("код", "code")) + " " +
                      std::to_string(static_cast<int32_t>(ran.value())));
}

Status start_program(EngineContext& ctx, std::string_view program, std::string_view command_line,
                     sys::Handle& child) {
  child.reset();
  if (ctx.dry_run) return {};
  if (const uint32_t rc = sys::start_program_with_window(wide_from_wtf8(program), wide_from_wtf8(command_line), child);
      rc != sys::err::success) {
    return Status::fail(os_error_text(rc));
  }
  return {};
}

Status start_explorer(EngineContext& ctx) {
  if (ctx.dry_run) return {};
  if (const uint32_t rc = zv::start_explorer(ctx.machine.system_root, {}); rc != sys::err::success) {
    return Status::fail(os_error_text(rc));
  }
  return {};
}

Status uninstall_product_key(EngineContext& ctx, std::string_view object_path) {
  if (ctx.dry_run) return {};
  const Result<WmiServices> wmi = wmi_connect();
  if (!wmi.ok()) return Status::fail(wmi.error());
  return wmi_exec_method(wmi.value().services, object_path, "UninstallProductKey");
}

Status delete_credential(EngineContext& ctx, const sys::CredentialEntry& credential) {
  if (ctx.dry_run) return {};
  if (const uint32_t rc = sys::cred_delete(credential.target_name, credential.type, 0); rc != sys::err::success) {
    return Status::fail(hresult_text(hresult_from_win32(rc)));
  }
  return {};
}

void notify_associations_changed(EngineContext& ctx) {
  if (ctx.dry_run) return;
  sys::shell_change_notify(sys::shell::shcne_assocchanged, sys::shell::shcnf_idlist);
}

}  // namespace zv::change
