#include "gui/widgets/step_list.h"

#include <algorithm>
#include <cmath>

#include "engine/report.h"
#include "gui/art/art.h"
#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr float kRowHeight = 40;
constexpr float kItemHeight = 19;
constexpr float kTextInset = 34;

// The list's own colours, by theme.
ImU32 primary_colour() { return themed(0x14171A, 0xEEF1F3); }
ImU32 secondary_colour() { return themed(0x4A545D, 0xB3BCC4); }
ImU32 accent_colour() { return themed(0xD7263D, 0xFFB3BD); }
ImU32 tick_colour() { return themed(0x146C3C, 0x8CE0AC); }
ImU32 warning_colour() { return themed(0x6B4500, 0xF5D48A); }
ImU32 row_hover_colour() { return themed(0xF4F6F8, 0x292E33); }
ImU32 separator_colour() { return themed(0xDFE4E8, 0x454C54); }

ImU32 tone_colour(StepTone tone) {
  switch (tone) {
    case StepTone::Primary: return primary_colour();
    case StepTone::Secondary: return secondary_colour();
    case StepTone::Accent: return accent_colour();
  }
  return primary_colour();
}

void draw_mark(Ui& ui, const StepRowLook& look, size_t position, float mx, float cy, ImU32 title_colour) {
  ImDrawList& dl = ui.painter();
  switch (look.mark) {
    case StepMark::Spinner:
      draw_spinner(dl, mx, cy, 8, ui.time(), title_colour);
      ui.repaint();  // the spinner turns while the step runs
      break;
    case StepMark::Cross: {
      constexpr float d = 4.125f;
      shapes::line(dl, {mx - d, cy - d}, {mx + d, cy + d}, title_colour, 1.5f);
      shapes::line(dl, {mx + d, cy - d}, {mx - d, cy + d}, title_colour, 1.5f);
      break;
    }
    case StepMark::Warning: {
      const ImU32 c = warning_colour();
      const ImVec2 triangle[] = {{mx, cy - 6}, {mx + 6.75f, cy + 5.625f}, {mx - 6.75f, cy + 5.625f}};
      shapes::polyline(dl, triangle, c, 1.35f, true);
      shapes::line(dl, {mx, cy - 1.875f}, {mx, cy + 1.5f}, c, 1.5f);
      shapes::fill_circle(dl, {mx, cy + 3.6f}, 0.975f, c);
      break;
    }
    case StepMark::Tick: {
      const ImVec2 tick[] = {{mx - 5.25f, cy + 0.375f}, {mx - 1.5f, cy + 4.125f}, {mx + 5.25f, cy - 3.75f}};
      shapes::polyline(dl, tick, tick_colour(), 1.8f);
      break;
    }
    case StepMark::Number: {
      const std::string number = std::to_string(position + 1);
      const Font font = ui.font(FontFamily::Semi, 13);
      paint_text(dl, font, mx - text_width(font, number) / 2, cy, number, secondary_colour(), 1e9f);
      break;
    }
  }
}

}  // namespace

const StepItems* StepListInputs::outcome(size_t i) const {
  if (run_exists || !outcomes.empty()) {
    if (i < outcomes.size() && outcomes[i]) return &*outcomes[i];
    return nullptr;
  }
  return i < preview.size() ? &preview[i] : nullptr;
}

StepListInputs step_list_inputs(ProductFamily target, const CheckResult& preview) {
  StepListInputs inputs;
  inputs.target = target;
  inputs.plan = preview.plan;
  inputs.preview = preview.step_items;
  return inputs;
}

StepListInputs step_list_inputs(const RunState& run) {
  StepListInputs inputs;
  inputs.target = run.target;
  inputs.plan = run.plan;
  inputs.outcomes = run.outcomes;
  if (run.running()) inputs.current_step = run.current_step;
  inputs.run_stopped =
      run.outcome == RunOutcome::UninstallerFailed || run.outcome == RunOutcome::StoppedWaiting;
  inputs.run_exists = true;
  return inputs;
}

StepRowLook step_row_look(const StepListInputs& inputs, size_t position) {
  StepRowLook look;
  const StepItems* items = inputs.outcome(position);
  if (items) {
    for (const ReportItem& item : items->items) {
      look.failed += item.kind == ItemKind::Failed;
      look.normal += item.kind == ItemKind::Normal;
    }
  }
  look.current = inputs.current_step == position;
  look.stopped_failure = look.failed > 0 && inputs.run_stopped;
  look.done = inputs.run_exists && items && !look.stopped_failure;

  if (look.current) {
    look.mark = StepMark::Spinner;
  } else if (look.stopped_failure) {
    look.mark = StepMark::Cross;
  } else if (look.done && look.failed > 0) {
    look.mark = StepMark::Warning;
  } else if (look.done) {
    look.mark = StepMark::Tick;
  }
  look.title = look.current || look.stopped_failure ? StepTone::Accent
               : look.done                          ? StepTone::Secondary
                                                    : StepTone::Primary;

  if (!items) return look;
  if (look.failed > 0) {
    look.right = std::string(tr("не вдалося: ", "failed: ")) + std::to_string(look.failed);
    look.right_tone = StepTone::Accent;
  } else if (items->removed_bytes > 0) {
    look.right = format_size(items->removed_bytes);
  } else if (look.normal > 0) {
    look.right = std::to_string(look.normal);
  } else {
    look.right = "\xE2\x80\x94";  // an em dash
  }
  return look;
}

std::string_view step_explanation(StepId step, ProductFamily target) {
  switch (step) {
    case StepId::CloseProgramsAndServices:
      if (target == ProductFamily::Everything) {
        return tr("Word, Excel, Visio, Project, служби Click-to-Run і ліцензування.", "Word, Excel, Visio, Project, and the Click-to-Run and licensing services.");
      }
      return tr("Відкрита програма тримає свої файли. Решта програм Office працює далі.",
                "A running program holds its files. Other Office programs keep running.");
    case StepId::StandardUninstall:
      return tr("Та сама команда, що й «Видалити» в «Параметрах» Windows. Файли спільні з іншими програмами Office, тож силою їх стирати не можна.",
                "The same command as Uninstall in Windows Settings. The files are shared with other Office programs, so they cannot be wiped by force.");
    case StepId::ScheduledTasks:
      return tr("Оновлення, телеметрія й монітор служби в теці планувальника \\Microsoft\\Office.",
                "Updates, telemetry and the service monitor in the \\Microsoft\\Office scheduler folder.");
    case StepId::KeysAndLicences:
      return tr("Ключ живе в ліцензуванні Windows і переживає видалення. Інакше нова версія покаже старий продукт як активований.",
                "The key lives in Windows licensing and survives removal. Otherwise a new version shows the old product as activated.");
    case StepId::OfficeFolders:
      return tr("Program Files, спільні файли, ProgramData, MSOCache. Документів тут немає.",
                "Program Files, shared files, ProgramData, MSOCache. No documents are kept here.");
    case StepId::OfficeRegistry:
      return tr("Надбудови інших програм зберігаються.",
                "Other programs' add-ins are kept.");
    case StepId::ListOfPrograms:
      return tr("Щоб програма не лишалася привидом у «Параметрах».",
                "So the program does not linger in Settings as a ghost.");
    case StepId::FileAssociations:
      return tr("Типи документів, «Відкрити за допомогою» і вибір «завжди відкривати». Інакше документи лишаються з чужими значками.",
                "Document types, Open with, and the Always use choice. Otherwise documents keep the wrong icons.");
    case StepId::Shortcuts:
      return tr("Меню «Пуск». Ярлики інших програм зі схожими назвами не чіпає.",
                "Start menu. Shortcuts of other programs with similar names are left alone.");
    case StepId::WindowsInstaller:
      return tr("Реєстрація продуктів і збережені пакети. Без цього нове встановлення впирається у «вже встановлено».",
                "Product registration and cached packages. Without this a new install runs into \"already installed\".");
    case StepId::ProductSettings:
      return tr("Лише ваші: панелі, нещодавні файли, параметри цієї програми.",
                "Only yours: toolbars, recent files and this program's options.");
    case StepId::IconCache:
      return tr("Windows 10 довго тримає старі значки документів.",
                "Windows 10 holds on to old document icons.");
  }
  return {};
}

std::string item_row_text(const ReportItem& item) {
  std::string out;
  switch (item.kind) {
    case ItemKind::Normal:
    case ItemKind::Failed:
      if (!item.label.empty() || item.kind == ItemKind::Failed) out.append(item.label).append(": ");
      break;
    case ItemKind::Kept:
      out.append(tr("зберігається", "kept")).append(" \xE2\x80\x94 ").append(item.label).append(": ");
      break;
    case ItemKind::Note:
      break;
  }
  out.append(item.text);
  return out;
}

ImU32 item_row_colour(ItemKind kind) {
  switch (kind) {
    case ItemKind::Normal: return primary_colour();
    case ItemKind::Kept: return tick_colour();
    case ItemKind::Failed: return accent_colour();
    case ItemKind::Note: return secondary_colour();
  }
  return primary_colour();
}

void draw_step_items(Ui& ui, float width, std::string_view explanation, const std::vector<ReportItem>* items) {
  const TextLayout text = label_text(ui, explanation, 12.5f, secondary_colour(), width - 50);
  const Rect block = ui.allocate(width, text.size.y + 8);
  ui.interact(block, ui.id_of("explanation"), Sense::Hover);
  text.paint(ui.painter(), {block.left + kTextInset, block.top});
  if (!items) return;

  // Only the lines inside the region's clip are laid out and painted; the
  // lines above and below it take their height in one block each.
  const size_t n = items->size();
  const float top = ui.cursor().y;
  const ImDrawList& dl = ui.painter();
  const float clip_top = dl.GetClipRectMin().y;
  const float clip_bottom = dl.GetClipRectMax().y;
  const auto line_at = [&](float y) {
    const float k = std::floor((y - top) / kItemHeight);
    return k <= 0 ? size_t{0} : std::min(n, static_cast<size_t>(k));
  };
  const size_t first = line_at(clip_top);
  const size_t last = std::max(first, std::min(n, line_at(clip_bottom) + 1));
  if (first > 0) ui.allocate(width, kItemHeight * static_cast<float>(first));
  const Font font = ui.font(FontFamily::Regular, 12);
  for (size_t k = first; k < last; ++k) {
    const ReportItem& item = (*items)[k];
    const Rect row = ui.allocate(width, kItemHeight);
    const Response response = ui.interact(row, ui.id_of("item", static_cast<int>(k)), Sense::Hover);
    if (ui.is_visible(row)) {
      const std::string line = item_row_text(item);
      paint_text(ui.painter(), font, row.left + kTextInset, (row.top + row.bottom) / 2, line,
                 item_row_colour(item.kind), width - 50);
      ui.describe(response, AccessRole::Text, line, item.text);
    }
    if (response.hovered) ui.tooltip(item.text, 12);
  }
  if (last < n) ui.allocate(width, kItemHeight * static_cast<float>(n - last));
  ui.allocate(width, 8);
}

void draw_step_list(Ui& ui, const StepListInputs& inputs, StepListState& state) {
  const float width = ui.content_width();
  // A click changes the open row for the next frame; this one is drawn as
  // it was when the list started.
  const std::optional<size_t> open_row = state.open_row;
  for (size_t i = 0; i < inputs.plan.size(); ++i) {
    const StepId step = inputs.plan[i];
    const StepRowLook look = step_row_look(inputs, i);
    const std::string title = step_title(step, inputs.target);
    const Rect row = ui.allocate(width, kRowHeight);
    const float cy = (row.top + row.bottom) / 2;
    const float mx = row.left + 14;
    const Response response = click_area(ui, row, ui.id_of("step", static_cast<int>(i)), title);
    ImDrawList& dl = ui.painter();

    const float h = ui.animate_bool(response.id, response.hovered);
    if (h > 0) shapes::fill_rect(dl, {row.left, row.top + 1}, {row.right, row.bottom - 1}, shapes::faded(row_hover_colour(), h), 4);
    if (response.has_focus) {
      shapes::stroke_rect_inside(dl, {row.left, row.top + 1}, {row.right, row.bottom - 1}, palette::focus_ring(), 4, 2);
    }

    const ImU32 title_colour = tone_colour(look.title);
    draw_mark(ui, look, i, mx, cy, title_colour);
    const Rect painted = paint_text(ui.painter(), ui.font(look.current ? FontFamily::Semi : FontFamily::Regular, 14.5f),
                                    row.left + kTextInset, cy, title, title_colour, width - 190);
    const float k = ui.animate_bool_with_time(ui.id_of("strike", static_cast<int>(i)), look.done && look.failed == 0, 0.4f);
    if (k > 0) {
      shapes::line(dl, {painted.left, cy + 1}, {painted.left + (painted.right - painted.left) * k, cy + 1}, title_colour, 1.5f);
    }
    if (!look.right.empty()) {
      const Font font = ui.font(FontFamily::Regular, 13);
      paint_text(dl, font, row.right - 34 - text_width(font, look.right), cy, look.right, tone_colour(look.right_tone), 1e9f);
    }
    const bool open = open_row == i;
    draw_icon(dl, row.right - 14, cy, 15, open ? IconKind::ChevronUp : IconKind::ChevronDown, secondary_colour());

    if (response.clicked) state.open_row = open ? std::nullopt : std::optional<size_t>(i);
    if (open) {
      const StepItems* items = inputs.outcome(i);
      draw_step_items(ui, width, step_explanation(step, inputs.target), items ? &items->items : nullptr);
    }
    const float y = ui.cursor().y - 0.5f;
    shapes::line(ui.painter(), {row.left, y}, {row.right, y}, separator_colour(), 1);
  }
}

void scroll_step_list(Ui& ui, const Rect& rect, const StepListInputs& inputs, StepListState& state) {
  if (ui.begin_scroll_area(ui.id_of("steps", static_cast<int>(tile_slot(inputs.target))), rect)) {
    draw_step_list(ui, inputs, state);
  }
  ui.end_scroll_area();
}

}  // namespace zv::gui
