// The confirmation page: nothing is removed straight from the main view. "go"
// lists the Office programs that are open right now; the page names the
// target, warns that the step cannot be undone, names the open programs and
// explains in up to four cards what will happen. "Yes, remove" starts the
// removal, "Cancel" goes back.
#include <algorithm>

#include "gui/art/shapes.h"
#include "gui/removal_start.h"
#include "gui/theme.h"
#include "gui/views/main_view.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "office/rules.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr ProductFamily kFamilies[] = {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project};

std::string join(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

}  // namespace

std::vector<std::string_view> open_program_names(const std::vector<ProcessEntry>& processes, ProductFamily target) {
  std::vector<ProductFamily> chosen;
  if (target == ProductFamily::Everything) {
    chosen.assign(std::begin(kFamilies), std::end(kFamilies));
  } else {
    chosen.push_back(target);
  }
  std::vector<std::string_view> names;
  for (const ProcessEntry& process : processes) {
    for (ProductFamily family : chosen) {
      const std::span<const std::string_view> stems = family_executables(family);
      if (std::find(stems.begin(), stems.end(), process.stem) == stems.end()) continue;
      if (const std::optional<std::string_view> name = app_name(process.stem)) names.push_back(*name);
      break;  // the first family that runs it decides
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void prepare_removal(AppState& app) {
  // A snapshot that fails lists nothing: the page then has no notice.
  app.open_programs = open_program_names(list_processes(), app.selected);
  app.view = AppView::Confirm;
}

std::string confirmation_title(const AppState& app) {
  if (app.selected == ProductFamily::Everything) {
    return std::string(tr("Видалити все сімейство Office?", "Remove the whole Office family?"));
  }
  const std::string_view word = target_name(app.selected);
  if (selected_state(app) == TileState::Leftovers) return fill_word(tr("Прибрати залишки {}?", "Clear {} leftovers?"), word);
  return fill_word(tr("Видалити {}?", "Remove {}?"), word);
}

std::vector<ConfirmCard> confirmation_cards(const AppState& app) {
  std::vector<ConfirmCard> cards;
  const auto add = [&](std::string_view title, IllustrationKind art, std::string_view text) {
    cards.push_back({std::string(title), art, std::string(text)});
  };
  const bool everything = app.selected == ProductFamily::Everything;
  if (everything) {
    add(tr("Збережіть документи", "Save your documents"), IllustrationKind::Documents,
        tr("Word, Excel, Visio та інші програми закриються без запитань.",
           "Word, Excel, Visio and the rest will close without asking."));
    add(tr("Приготуйте ключ або обліковий запис", "Have your key or account ready"), IllustrationKind::KeyTag,
        tr("Ключі продуктів буде видалено: нову версію доведеться активувати.",
           "Product keys will be removed: you will need to activate the new version."));
    // Windows 11 refreshes document icons without Explorer starting again.
    if (app.windows_label.find("Windows 11") == std::string::npos) {
      add(tr("Провідник перезапуститься", "Explorer will restart"), IllustrationKind::AppWindow,
          tr("Відкриті вікна тек закриються, щоб оновилися значки документів.",
             "Open folder windows will close so that document icons refresh."));
    }
  } else if (selected_state(app) == TileState::Installed) {
    const ProductRecord& record = *app.survey->record(app.selected);
    add(tr("Відкриється вікно Microsoft", "A Microsoft window will open"), IllustrationKind::AppWindow,
        record.click_to_run ? tr("Підтвердьте видалення в ньому. Воно може попросити закрити й інші програми Office.",
                                 "Confirm the removal there. It may ask you to close other Office programs too.")
                            : tr("Підтвердьте видалення в ньому й дочекайтеся кінця.",
                                 "Confirm the removal there and wait for it to finish."));
    add(tr("Ключ продукту буде видалено", "The product key will be removed"), IllustrationKind::KeyTag,
        tr("Щоб поставити програму знову, знадобиться ключ або обліковий запис.",
           "To install the program again you will need the key or account."));
    const auto installed = std::count_if(app.survey->records.begin(), app.survey->records.end(),
                                         [](const std::optional<ProductRecord>& r) { return r.has_value(); });
    if (installed >= 2) {
      add(tr("Інші програми лишаються", "Other programs stay"), IllustrationKind::Documents,
          tr("Вони працюватимуть, як і раніше.", "They will keep working as before."));
    }
  } else {
    add(tr("Програми вже немає", "The program is already gone"), IllustrationKind::Parcel,
        tr("Приберемо лише записи, які на неї посилаються.", "Only the entries that still refer to it will be cleared."));
  }
  if (app.user_settings) {
    add(tr("І ваші налаштування", "And your settings"), IllustrationKind::Envelope,
        everything ? tr("Профілі пошти доведеться створити заново. Несинхронізовані нотатки OneNote буде втрачено.",
                        "You will have to set up mail profiles again. Unsynced OneNote notes will be lost.")
                   : tr("Панелі, нещодавні файли й параметри цієї програми.",
                        "Toolbars, recent files and this program's options."));
  }
  return cards;
}

float confirmation_card_height(float available, size_t n) {
  if (n == 0) return 0;
  return std::min(available / static_cast<float>(n) - 10, 76.0f);
}

void draw_confirmation_page(AppState& app, Ui& ui, const PanelLayout& layout) {
  const Rect& c = layout.content;
  const float y1 = draw_section(ui, c, confirmation_title(app), tr("Це незворотно.", "This cannot be undone."));
  float y2 = y1;
  if (!app.open_programs.empty()) {
    y2 = draw_notice_card(ui, c.left, y1, c.width(), IconKind::Warning,
                          fill_word(tr("Зараз відкрито: {}. Збережіть документи: програми буде закрито.",
                                       "Open now: {}. Save your documents: the programs will be closed."),
                                    join(app.open_programs)),
                          themed(0x6B4500, 0xF5D48A), themed(0xF8E6BD, 0x46381A));
  }

  const std::vector<ConfirmCard> cards = confirmation_cards(app);
  const float h = confirmation_card_height(c.bottom - y2, cards.size());
  ImDrawList& dl = ui.painter();
  for (size_t k = 0; k < cards.size(); ++k) {
    const ConfirmCard& card = cards[k];
    const float top = y2 + static_cast<float>(k) * (h + 10);
    shapes::fill_rect(dl, {c.left, top}, {c.right, top + h}, palette::base_fill(), 8);
    const float cy = top + h / 2;
    draw_illustration(dl, {c.left + 14, cy - 22, c.left + 58, cy + 22}, card.art);
    paint_text(ui, c.left + 72, cy - 11, card.title, 15, true, palette::primary_text(), c.width() - 88);
    const TextLayout text = label_text(ui, card.text, 12.5f, palette::secondary_text(), c.width() - 88);
    if (!text.rows.empty()) text.paint(dl, {c.left + 72, cy + 1});
  }

  const Rect& p = layout.panel;
  const ButtonResult yes = primary_button(ui, p.right - 14, layout.bar_line, "yes", tr("Так, видалити", "Yes, remove"), false);
  const ButtonResult no = primary_button(ui, yes.left - 8, layout.bar_line, "no", tr("Скасувати", "Cancel"), true);
  if (yes.clicked) {
    // Before the selected preview has arrived this does nothing: the page stays.
    start_removal(app, ui.repaint_handle());
  } else if (no.clicked) {
    app.view = AppView::Main;
  }
}

}  // namespace zv::gui
