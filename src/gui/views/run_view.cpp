// The progress and result page of a removal: the target, the plan as a step
// list with the running step marked, "Stop waiting" while the Microsoft
// uninstaller is waited for; after the run its result by outcome, the way on
// after a failed or abandoned uninstaller, the restart request and its
// cancellation, and the report copy.
#include <algorithm>
#include <utility>

#include "engine/report.h"
#include "gui/theme.h"
#include "gui/views/main_view.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui/workers.h"
#include "os/machine.h"
#include "os/process.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr uint64_t kFreedThreshold = 50ull << 20;  // more than 50 MiB is worth telling
constexpr uint32_t kShutdownTimeoutSeconds = 10;

size_t failed_count(const std::vector<StepOutcome>& outcomes) {
  size_t n = 0;
  for (const StepOutcome& outcome : outcomes) {
    if (!outcome) continue;
    n += static_cast<size_t>(std::count_if(outcome->items.begin(), outcome->items.end(),
                                           [](const ReportItem& item) { return item.kind == ItemKind::Failed; }));
  }
  return n;
}

bool waiting(const RunState& run) {
  return run.running() && run.current_step < run.plan.size() && run.plan[run.current_step] == StepId::StandardUninstall;
}

struct Notice {
  IconKind icon;
  std::string text;
  ImU32 accent, fill;
};

std::optional<Notice> run_notice(const RunState& run) {
  if (run.running()) return std::nullopt;
  const ImU32 amber = themed(0x6B4500, 0xF5D48A), amber_fill = themed(0xF8E6BD, 0x46381A);
  switch (*run.outcome) {
    case RunOutcome::Completed:
      if (const size_t failed = failed_count(run.outcomes); failed > 0) {
        return Notice{IconKind::Warning,
                      fill_word(tr("Не все піддалося: {}. Перезавантажте комп'ютер і запустіть ще раз: зайняті файли "
                                   "звільняться.",
                                   "Some items resisted: {}. Restart and run this again: files in use will be released."),
                                std::to_string(failed)),
                      amber, amber_fill};
      }
      return Notice{IconKind::Check,
                    std::string(tr("Перезавантажте комп'ютер, перш ніж ставити нову версію.",
                                   "Restart the computer before installing a new version.")),
                    themed(0x146C3C, 0x8CE0AC), themed(0xDCF0E2, 0x1F3A2A)};
    case RunOutcome::UninstallerFailed:
      return Notice{IconKind::Warning,
                    fill_word(tr("Засіб Microsoft не впорався. Стерти лише {} силою не можна: файли спільні, і зламаються "
                                 "інші програми Office. Можна видалити все разом і поставити потрібне знову.",
                                 "The Microsoft uninstaller failed. {} alone cannot be wiped by force: the files are "
                                 "shared and other Office programs would break. You can remove everything and "
                                 "reinstall what you need."),
                              target_name(run.target)),
                    themed(0x8C1426, 0xFFB3BD), themed(0xFBE4E7, 0x4A232A)};
    case RunOutcome::StoppedWaiting:
      return Notice{IconKind::Info,
                    std::string(tr("Ви припинили очікування. Якщо вікно Microsoft ще відкрите, видалення може тривати в "
                                   "ньому.",
                                   "You stopped waiting. If the Microsoft window is still open, the removal may "
                                   "continue there.")),
                    amber, amber_fill};
  }
  return std::nullopt;
}

std::vector<std::string> titles_of(const StepPlan& plan, ProductFamily family) {
  std::vector<std::string> titles;
  titles.reserve(plan.size());
  for (StepId step : plan) titles.push_back(step_title(step, family));
  return titles;
}

}  // namespace

std::string freed_text(std::optional<uint64_t> freed) {
  if (freed && *freed > kFreedThreshold) return std::string(tr("Звільнено ", "Freed ")) + format_size(*freed);
  return std::string(tr("Залишків немає.", "No leftovers remain."));
}

PageTexts run_texts(const RunState& run) {
  const std::string_view word = target_name(run.target);
  if (run.running()) {
    return {run.target == ProductFamily::Everything ? std::string(tr("Видаляю все разом…", "Removing everything…"))
                                                    : fill_word(tr("Видаляю {}…", "Removing {}…"), word),
            std::string(waiting(run) ? tr("Підтвердьте видалення у вікні Microsoft і дочекайтеся кінця.",
                                          "Confirm the removal in the Microsoft window and wait for it to finish.")
                                     : tr("Не вимикайте комп'ютер.", "Do not switch off the computer."))};
  }
  if (run.outcome == RunOutcome::Completed) {
    return {run.target == ProductFamily::Everything ? std::string(tr("Office видалено", "Office is removed"))
                                                    : fill_word(tr("{} видалено", "{} is removed"), word),
            freed_text(run.freed)};
  }
  return {fill_word(tr("{} не видалено", "{} was not removed"), word),
          std::string(tr("Інші програми Office не зачеплено.", "Other Office programs were not touched."))};
}

void draw_run_page(AppState& app, Ui& ui, const PanelLayout& layout) {
  // A button may leave the run (the state goes) or change it: what the
  // frame shows comes from the state as it was when the page started.
  const RunState& run = *app.run;
  const std::optional<RunOutcome> outcome = run.outcome;
  const bool restart_pending = run.restart_pending;
  const ProductFamily target = run.target;

  const Rect& c = layout.content;
  const PageTexts texts = run_texts(run);
  float y = draw_section(ui, c, texts.title, texts.paragraph);
  if (const std::optional<Notice> notice = run_notice(run)) {
    y = draw_notice_card(ui, c.left, y, c.width(), notice->icon, notice->text, notice->accent, notice->fill);
  }
  place_step_list(app, ui, {c.left, y, c.right, c.bottom}, step_list_inputs(run));

  const Rect& p = layout.panel;
  const float by = layout.bar_line;
  // Buttons from the right, 8 apart; the status line ends left of them.
  float right = p.right - 14;
  float leftmost = right;
  const auto button = [&](std::string_view id, std::string_view label, bool dark) {
    const ButtonResult b = primary_button(ui, right, by, id, label, dark);
    right = b.left - 8;
    leftmost = b.left;
    return b.clicked;
  };
  bool stop = false, all = false, back = false, restart = false, report = false;
  if (!outcome) {
    if (waiting(run)) stop = button("stop", tr("Припинити очікування", "Stop waiting"), true);
  } else if (*outcome == RunOutcome::UninstallerFailed) {
    all = button("all", tr("Видалити все разом", "Remove everything"), false);
  } else if (*outcome == RunOutcome::StoppedWaiting) {
    back = button("back", tr("Перевірити ще раз", "Check again"), true);
  } else if (restart_pending) {
    restart = button("abort", tr("Скасувати перезавантаження", "Cancel restart"), true);
  } else {
    restart = button("restart", tr("Перезавантажити", "Restart"), false);
  }
  if (outcome) report = button("report", tr("Звіт", "Report"), true);

  std::string_view status;
  if (!outcome) {
    status = tr("Шредер працює", "The shredder is running");
  } else if (*outcome == RunOutcome::Completed) {
    status = restart_pending ? tr("Перезавантаження за 30 секунд", "Restarting in 30 seconds") : tr("Готово", "Done");
  } else {
    status = tr("Шредер зупинено", "The shredder has stopped");
  }
  paint_text(ui, p.left + 20, by, status, 13, false, palette::strip_text(), leftmost - p.left - 40);

  // The report first: the other buttons may leave the run.
  if (report) copy_report(app, ui);
  if (stop && app.run) app.run->cancel->store(true);
  if (all) leave_run_view(app, ui.repaint_handle(), ProductFamily::Everything);
  if (back) leave_run_view(app, ui.repaint_handle(), target);
  if (restart) restart_windows(app, ui.repaint_handle(), restart_pending);
}

std::string report_text(const AppState& app) {
  if (app.run) {
    const RunState& run = *app.run;
    return build_report(app.windows_label, run.target, false, titles_of(run.plan, run.target), run.outcomes);
  }
  const std::optional<CheckResult>& preview = selected_preview(app);
  if (!preview) return {};
  const std::vector<StepOutcome> outcomes(preview->step_items.begin(), preview->step_items.end());
  return build_report(app.windows_label, app.selected, true, titles_of(preview->plan, app.selected), outcomes);
}

std::string_view copy_failed_text() {
  return tr("Не вдалося скопіювати в буфер обміну", "Could not copy to the clipboard");
}

void copy_report(AppState& app, Ui& ui) {
  // Saying "copied" when nothing reached the clipboard would have the user
  // paste something else into a support mail.
  const bool copied = ui.copy_text(report_text(app));
  show_toast(app, ui.time(),
             std::string(copied ? tr("Звіт скопійовано: вставте його в лист чи документ",
                                     "Report copied: paste it into an email or a document")
                                : copy_failed_text()));
}

void restart_windows(AppState& app, const RepaintHandle& toolkit, bool pending) {
  if (!app.run || app.run->restart_running) return;
  const std::vector<std::string> arguments = pending ? std::vector<std::string>{"/a"}
                                                     : std::vector<std::string>{"/r", "/t", "30"};
  // The tool runs beside the window, which keeps drawing for the up to 10
  // seconds it may take; its end comes back through the workers' channel.
  auto body = [sender = app.sender, toolkit, run = app.run->cancel, pending, arguments, folder = windows_folder()]() {
    const Result<uint32_t> ended = run_system_tool(folder, "shutdown.exe", arguments, kShutdownTimeoutSeconds);
    (void)sender.send(RestartDone{run, pending, ended.ok() && ended.value() == 0});
    toolkit.repaint();
  };
  app.run->restart_running = true;
  // A thread the system refuses changes nothing, like a tool that failed.
  if (start_thread(std::move(body))) app.run->restart_running = false;
}

}  // namespace zv::gui
