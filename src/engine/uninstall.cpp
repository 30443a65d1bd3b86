// Step 1: the product's own Microsoft uninstallers, one per registered
// uninstall entry, each waited for until the product's registration is gone.
#include "engine/uninstall.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/change.h"
#include "engine/report.h"
#include "office/entries.h"
#include "office/rules.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_processes.h"
#include "os/sys_time.h"
#include "text/language.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

constexpr uint32_t kPollMs = 500;
constexpr uint64_t kNsPerSecond = 1'000'000'000u;
// Longer than these (strictly) counts.
constexpr uint64_t kKeyGoneGraceNs = 60 * kNsPerSecond;
constexpr uint64_t kEndedGraceNs = 120 * kNsPerSecond;
constexpr uint64_t kTimeoutNs = 5400 * kNsPerSecond;

std::string_view uninstaller_label() { return tr("засіб Microsoft", "Microsoft uninstaller"); }

std::string_view drop_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  return text;
}

// What follows the program in an uninstall command: for a quoted program
// everything after its closing quote, for an unquoted one everything after
// its path, trimmed either way.
std::string argument_text(std::string_view command, std::string_view program) {
  std::string_view rest = drop_quotes(trim_white_space(command));
  const size_t skip = program.size();
  // Past the end, or inside a character: nothing follows.
  if (skip >= rest.size() || (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) return {};
  rest = drop_quotes(rest.substr(skip));
  return std::string(trim_white_space(rest));
}

// Starts the entry's uninstaller and waits for it; success, or the reason it
// failed.
Status run_entry(EngineContext& ctx, const UninstallEntry& entry) {
  // A command without a program, or with a relative one, names nothing to start.
  const std::optional<std::string> named = uninstall_program(entry.uninstall_string);
  if (!named) return Status::fail("UninstallString");
  std::string arguments = argument_text(entry.uninstall_string, *named);
  std::string program = *named;
  if (exe_stem(program) == "msiexec") {
    // The installer's own uninstall form, always the system's own copy.
    if (size_t at = arguments.find("/I"); at != std::string::npos) arguments.replace(at, 2, "/X");
    const auto system32 = winpath::join(ctx.machine.system_root, "System32");
    program = system32 ? winpath::join(*system32, "msiexec.exe").value_or(std::string()) : std::string();
    if (program.empty()) return Status::fail(os_error_text(sys::err::file_not_found));
  }

  // The program goes to the system as the file to start and quoted in the
  // command line, so a path with blanks is never split into another program.
  std::string command_line = "\"" + program + "\"";
  if (!arguments.empty()) command_line += " " + arguments;
  sys::Handle child;
  if (Status started = change::start_program(ctx, program, command_line, child); !started.ok()) return started;

  // The uninstaller is never terminated: when the wait ends it keeps running
  // and only our handle is closed.
  const sys::RegKey& hive = ctx.machine.hive(entry.hive);
  const uint64_t start = sys::monotonic_ns();
  std::optional<uint64_t> ended_at;
  std::optional<uint64_t> gone_at;
  for (;;) {
    sys::sleep_ms(kPollMs);
    if (ctx.cancel.load()) return Status::fail(std::string(tr("очікування припинено", "stopped waiting")));
    if (!ended_at) {
      uint32_t wait = 0;
      if (sys::wait_for_single_object(child, 0, wait) != sys::err::success || wait == sys::proc::wait_object_0) {
        ended_at = sys::monotonic_ns();
      }
    }
    if (!gone_at && !key_exists(hive, entry.key_path)) gone_at = sys::monotonic_ns();
    const uint64_t now = sys::monotonic_ns();
    if (gone_at) {
      // An uninstaller may keep a closing dialog open after the removal.
      if (ended_at || now - *gone_at > kKeyGoneGraceNs) return {};
    } else if (ended_at && now - *ended_at > kEndedGraceNs) {
      return Status::fail(std::string(
          tr("засіб завершив роботу, а програма лишилася", "the uninstaller quit but the program is still there")));
    }
    if (now - start > kTimeoutNs) return Status::fail(std::string(tr("перевищено час очікування", "timed out")));
  }
}

}  // namespace

StepResult run_standard_uninstall(EngineContext& ctx) {
  if (ctx.target == ProductFamily::Everything) return std::nullopt;
  const std::optional<ProductRecord>& record = ctx.survey.record(ctx.target);
  if (!record) return std::nullopt;

  for (const UninstallEntry& entry : record->entries) {
    const std::string& name = entry.display_name.empty() ? entry.subkey : entry.display_name;
    const Status done = change::act(ctx, [&] { return run_entry(ctx, entry); });
    if (change::record(ctx, uninstaller_label(), name, done)) continue;
    return ctx.cancel.load() ? RunOutcome::StoppedWaiting : RunOutcome::UninstallerFailed;
  }
  if (ctx.dry_run) return std::nullopt;

  if (survey_products(ctx.machine).record(ctx.target)) {
    change::record_failed(ctx, tr("перевірка", "check"), std::string(product_word(ctx.target)),
                          tr("програма досі на місці", "the program is still there"));
    return RunOutcome::UninstallerFailed;
  }
  return std::nullopt;
}

}  // namespace zv
