// The one door through which the steps change the machine, and the forms of
// the items they record.
//
// An act (delete a key, end a process, run a tool, ...) takes the run's
// context: in a dry run it does nothing and counts as done, in a live run it
// makes its change and says whether that worked, with the reason when not.
// The recorders turn that into the journal's items: Normal, or Failed with
// the item's text, " — " and the reason. So "a dry run changes nothing" and
// the report's item forms both live here; the steps decide what to change
// and what to record, and change the machine only through these routines.
// What a dry run must read differently from a live one (classes the run
// would delete counting as gone, and the like) is the steps' own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "os/error.h"
#include "os/machine.h"
#include "os/process.h"
#include "os/sys_credentials.h"

namespace zv::change {

// ---- Items -----------------------------------------------------------------

// A Normal item, or a Failed one with the reason when `outcome` failed;
// true when done. Done, `removed_bytes` count toward the step's removed bytes.
bool record(EngineContext& ctx, std::string_view label, std::string text, const Status& outcome,
            uint64_t removed_bytes = 0);

// A Normal item for something done (or, in a dry run, that would be).
void record_done(EngineContext& ctx, std::string_view label, std::string text);

// A Failed item: the text, " — " and the reason.
void record_failed(EngineContext& ctx, std::string_view label, std::string text, std::string_view reason);

// A Failed item that is a reason alone (a connection the step could not
// make, before any item of its own).
void record_failure(EngineContext& ctx, std::string_view label, std::string reason);

// A Kept item: left in place on purpose.
void record_kept(EngineContext& ctx, std::string_view label, std::string text);

// A Note: an explanatory line without a label.
void record_note(EngineContext& ctx, std::string text);

// ---- Acts: nothing happens in a dry run ------------------------------------
//
// A step records an item after its act, so that the label is in the language
// of that moment.

// Acts with checks of their own that stand for one item (an uninstaller's
// start, with what it is started with, and its wait): in a dry run `acts` is
// not called and the result is success.
[[nodiscard]] Status act(EngineContext& ctx, const std::function<Status()>& acts);

// A registry key with everything below it.
[[nodiscard]] Status delete_key(EngineContext& ctx, HiveSlot slot, std::string_view path);
// One value of a key.
[[nodiscard]] Status delete_value(EngineContext& ctx, HiveSlot slot, std::string_view path, std::string_view name);
// A text value (REG_SZ) written into an existing key.
[[nodiscard]] Status set_text_value(EngineContext& ctx, HiveSlot slot, std::string_view path, std::string_view name,
                                    std::string_view text);

// A folder tree; when it survives the first removal, ownership is taken for
// the Administrators group with full access granted (not for a junction or
// link given as the folder, `is_link`) and it is removed once more. Fails
// with "some files are in use; restart the computer and repeat".
[[nodiscard]] Status remove_folder(EngineContext& ctx, std::string_view path, bool is_link);
// A folder tree removed as it is, without the ownership retry. Fails with
// "the folder could not be removed".
[[nodiscard]] Status remove_folder_as_is(EngineContext& ctx, std::string_view path);
// An empty folder (RemoveDirectoryW).
[[nodiscard]] Status remove_empty_folder(EngineContext& ctx, std::string_view path);
// One file, also a read-only one.
[[nodiscard]] Status delete_file(EngineContext& ctx, std::string_view path);

// A running process that a snapshot listed (see kill_process).
[[nodiscard]] Status end_process(EngineContext& ctx, const ProcessEntry& listed, std::string_view listed_image = {});
// A System32 tool, hidden, with a time-out in seconds. Fails with the start,
// polling or time-out text, or, when the tool ends with another exit code
// than 0, "<tool>: code <exit code as a signed number>".
[[nodiscard]] Status run_tool(EngineContext& ctx, std::string_view tool, const std::vector<std::string>& arguments,
                              uint32_t timeout_seconds);
// A program started with its normal window; `child` receives its process
// handle (empty in a dry run, when nothing starts).
[[nodiscard]] Status start_program(EngineContext& ctx, std::string_view program, std::string_view command_line,
                                   sys::Handle& child);
// Explorer of the Windows folder, started with its normal window and not
// waited for.
[[nodiscard]] Status start_explorer(EngineContext& ctx);

// The product key of a licensing object (its WMI path), removed through a
// connection of its own.
[[nodiscard]] Status uninstall_product_key(EngineContext& ctx, std::string_view object_path);
// A stored credential of the program's own account.
[[nodiscard]] Status delete_credential(EngineContext& ctx, const sys::CredentialEntry& credential);
// Tells the shell that file associations changed.
void notify_associations_changed(EngineContext& ctx);

}  // namespace zv::change
