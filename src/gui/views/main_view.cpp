// The main panel's frame (the content card, the shredder bar and its paper
// strips) and the idle page: the card of the selected target, its preview
// step list, the settings box and the buttons "go", "report" and "again".
#include "gui/views/main_view.h"

#include <algorithm>
#include <cmath>

#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui/workers.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr float kBarHeight = 64;
constexpr float kSlide = 92;     // how far the bar slides up
constexpr float kBarTime = 0.35f;
constexpr float kStripWidth = 13;
constexpr ImU32 kRed = rgb(0xD7263D);
constexpr ImU32 kWhite = rgb(0xFFFFFF);

void draw_strips(ImDrawList& dl, const PanelLayout& layout, float fraction) {
  if (fraction < 0.005f) return;
  const Rect& area = layout.strips;
  const int n = strip_count(area.width());
  if (n == 0) return;
  const float w = area.width() / static_cast<float>(n);
  dl.PushClipRect(area.min(), area.max(), true);
  for (int k = 0; k < n; ++k) {
    const float share = static_cast<float>((k * 37) % 50) / 50.0f * 0.55f + 0.45f;
    const float left = area.left + static_cast<float>(k) * w + 2;
    const ImU32 colour = k % 7 == 3 ? rgb(0xF3C3C9) : themed(0xFFFFFF, 0xD8DDE2);
    shapes::fill_rect(dl, {left, area.top}, {left + w - 4, area.top + share * fraction * kSlide}, colour);
  }
  dl.PopClipRect();
}

// -- the idle page ---------------------------------------------------------------

void draw_settings_box(AppState& app, Ui& ui, const Rect& content) {
  const float cl = content.left, cr = content.right, cb = content.bottom;
  const std::string text = settings_box_text(app.selected);
  const Response response = click_area(ui, {cl, cb - 26, cr, cb}, "settings", text);
  const float m = cb - 13;
  const Rect box{cl, m - 9, cl + 18, m + 9};
  ImDrawList& dl = ui.painter();
  if (app.user_settings) {
    shapes::fill_rect(dl, box.min(), box.max(), kRed, 4);
    shapes::stroke_rect(dl, box.min(), box.max(), kRed, 4, 1.5f);
    const ImVec2 tick[] = {{box.left + 4.33f, box.top + 9.33f},
                           {box.left + 7.67f, box.top + 12.67f},
                           {box.left + 13.67f, box.top + 5.67f}};
    shapes::polyline(dl, tick, kWhite, 1.6f);
  } else {
    shapes::fill_rect(dl, box.min(), box.max(), palette::base_fill(), 4);
    shapes::stroke_rect(dl, box.min(), box.max(), palette::muted_outline(), 4, 1.5f);
  }
  if (response.has_focus) draw_focus_ring(dl, box.expanded(3), 7);
  paint_text(ui, cl + 28, m, text, 13, false, palette::primary_text(), cr - cl - 30);
  if (response.clicked) {
    app.user_settings = !app.user_settings;
    restart_check(app, ui.repaint_handle());
  }
}

std::string go_label(const AppState& app, TileState state) {
  if (state == TileState::Leftovers) return std::string(tr("Прибрати залишки", "Clear leftovers"));
  if (app.selected == ProductFamily::Everything) return std::string(tr("Видалити все", "Remove everything"));
  return fill_word(tr("Видалити {}", "Remove {}"), target_name(app.selected));
}

}  // namespace

PanelLayout panel_layout(const Rect& panel, float anim) {
  PanelLayout l;
  l.panel = panel;
  const float bar_bottom = panel.bottom - kSlide * anim;
  const float card_bottom = bar_bottom - kBarHeight;
  l.card = {panel.left, panel.top, panel.right, card_bottom};
  l.bar = {panel.left, card_bottom, panel.right, bar_bottom};
  l.strips = {panel.left, bar_bottom, panel.right, panel.bottom};
  l.content = l.card.shrunk(20);
  l.bar_line = bar_bottom - kBarHeight / 2;
  return l;
}

float shredder_target(const AppState& app) {
  if (!app.run) return 0;
  if (app.run->outcome == RunOutcome::Completed) return 1;
  const size_t done = static_cast<size_t>(
      std::count_if(app.run->outcomes.begin(), app.run->outcomes.end(), [](const StepOutcome& o) { return o.has_value(); }));
  const size_t length = std::max<size_t>(app.run->plan.size(), 1);
  return static_cast<float>(done) / static_cast<float>(length);
}

int strip_count(float width) {
  if (!(width >= kStripWidth)) return 0;
  return static_cast<int>(std::floor(width / kStripWidth));
}

TileState selected_state(const AppState& app) { return tile_state(app.survey, app.tiles, app.selected); }

const std::optional<CheckResult>& selected_preview(const AppState& app) { return app.tiles[tile_slot(app.selected)]; }

void place_step_list(AppState& app, Ui& ui, const Rect& rect, const StepListInputs& inputs) {
  if (rect.empty()) return;  // a window squeezed below its minimum: no room for a list
  scroll_step_list(ui, rect, inputs, app.step_list_state);
}

std::string fill_word(std::string_view pattern, std::string_view word) {
  std::string text(pattern);
  if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, word);
  return text;
}

PageTexts idle_texts(const AppState& app) {
  const TileState state = selected_state(app);
  const std::string_view word = target_name(app.selected);
  if (state == TileState::Checking) {
    return {std::string(word), std::string(tr("Шукаю програми, ключі, записи реєстру й прив'язки файлів…",
                                              "Looking for programs, keys, registry entries and file associations…"))};
  }
  if (app.selected == ProductFamily::Everything) {
    if (state == TileState::Nothing) {
      return {std::string(tr("Office тут немає", "No Office here")),
              std::string(tr("Ані програм, ані залишків. Видаляти нічого.",
                             "Neither programs nor leftovers. Nothing to remove."))};
    }
    return {std::string(tr("Видалити все разом", "Remove everything")),
            std::string(tr("Office, Visio і Project силою, без штатного видалення. Коли інше не допомогло.",
                           "Office, Visio and Project by force, without the standard uninstaller. For when "
                           "nothing else helped."))};
  }
  switch (state) {
    case TileState::Installed: {
      const ProductRecord& record = *app.survey->record(app.selected);
      std::string apps;
      for (const std::string& name : record.apps) {
        if (!apps.empty()) apps += ", ";
        apps += name;
      }
      return {record.label, apps + " · " + record.version + " · " + (record.click_to_run ? "Click-to-Run" : "MSI")};
    }
    case TileState::Leftovers: {
      bool any_installed = false;
      for (const std::optional<ProductRecord>& record : app.survey->records) any_installed = any_installed || record;
      return {fill_word(tr("Залишки {}", "{} leftovers"), word),
              std::string(any_installed
                              ? tr("Програми немає, але Windows її ще пам'ятає.",
                                   "The program is gone, but Windows still remembers it.")
                              : tr("Програми немає, але Windows її ще пам'ятає. Спільні теки прибере «Усе разом».",
                                   "The program is gone, but Windows still remembers it. \"Everything\" also "
                                   "clears the shared folders."))};
    }
    case TileState::Nothing:
    case TileState::Checking: break;
  }
  return {fill_word(tr("{} не встановлено", "{} is not installed"), word),
          std::string(tr("Залишків теж немає. Видаляти нічого.", "No leftovers either. Nothing to remove."))};
}

std::string settings_box_text(ProductFamily family) {
  if (family == ProductFamily::Everything) {
    return std::string(tr("Видалити й мої налаштування Office (профілі пошти, автозаміна, вхід)",
                          "Also remove my Office settings (mail profiles, AutoCorrect, sign-in)"));
  }
  return fill_word(tr("Видалити й мої налаштування {}", "Also remove my {} settings"), target_name(family));
}

void draw_idle_page(AppState& app, Ui& ui, const PanelLayout& layout) {
  const Rect& c = layout.content;
  const TileState state = selected_state(app);
  const PageTexts texts = idle_texts(app);
  const float y1 = draw_section(ui, c, texts.title, texts.paragraph);
  const std::optional<CheckResult>& preview = selected_preview(app);
  const bool listed = preview && (state == TileState::Installed || state == TileState::Leftovers);
  const ImVec2 middle{(c.left + c.right) / 2, (y1 + c.bottom) / 2};
  if (listed) {
    place_step_list(app, ui, {c.left, y1, c.right, c.bottom - 34}, step_list_inputs(app.selected, *preview));
    draw_settings_box(app, ui, c);
  } else if (preview) {
    const LogoFamily logo = app.selected == ProductFamily::Everything
                                ? LogoFamily::Everything
                                : static_cast<LogoFamily>(family_index(app.selected));
    draw_product_logo(ui.painter(), {middle.x - 55, middle.y - 70.4f, middle.x + 55, middle.y + 70.4f}, logo,
                      LogoForm::Grey);
  } else {
    draw_spinner(ui.painter(), middle.x, middle.y, 16, ui.time(), kRed);
    ui.repaint();  // it keeps turning until the preview comes
  }

  // The bar: buttons from the right, then the status line left of them.
  const Rect& p = layout.panel;
  float leftmost = p.right - 14;
  bool go = false, report = false, again = false;
  if (listed) {
    const ButtonResult g = primary_button(ui, leftmost, layout.bar_line, "go", go_label(app, state), false);
    const ButtonResult r = primary_button(ui, g.left - 8, layout.bar_line, "report", tr("Звіт", "Report"), true);
    go = g.clicked;
    report = r.clicked;
    leftmost = r.left;
  } else if (preview && state == TileState::Nothing) {
    const ButtonResult a =
        primary_button(ui, leftmost, layout.bar_line, "again", tr("Перевірити ще раз", "Check again"), true);
    again = a.clicked;
    leftmost = a.left;
  }
  paint_text(ui, p.left + 20, layout.bar_line,
             state == TileState::Nothing ? tr("Шредер порожній", "The shredder is empty")
                                         : tr("Документи й пошту не чіпаємо", "Documents and mail are left alone"),
             13, false, palette::strip_text(), leftmost - p.left - 40);
  if (go) prepare_removal(app);
  if (report) copy_report(app, ui);
  if (again) reset_and_check(app, ui.repaint_handle());
}

void draw_main_view(AppState& app, Ui& ui, const Rect& panel) {
  // The shredder, every frame before the page: the bar slides up while a
  // run goes on or has removed something, and the strips ease towards the
  // share of finished steps.
  const float target = shredder_target(app);
  const bool bar_out = app.run && (app.run->outcome == RunOutcome::Completed || target > 0 || app.run->running());
  const float anim = ui.animate_bool_with_time(ui.id_of("shredder"), bar_out, kBarTime);
  const float dt = std::min(ui.frame_dt(), 0.1f);
  app.shredder_fraction += (target - app.shredder_fraction) * std::min(dt * 3, 1.0f);
  if (std::fabs(target - app.shredder_fraction) > 0.003f) ui.repaint();

  const PanelLayout layout = panel_layout(panel, anim);
  ImDrawList& dl = ui.painter();
  shapes::fill_rect(dl, layout.card.min(), layout.card.max(), palette::card_fill(), 8, ImDrawFlags_RoundCornersTop);
  draw_strips(dl, layout, app.shredder_fraction);
  if (anim <= 0.01f) {
    shapes::fill_rect(dl, layout.bar.min(), layout.bar.max(), palette::dark_strip(), 8, ImDrawFlags_RoundCornersBottom);
  } else {
    shapes::fill_rect(dl, layout.bar.min(), layout.bar.max(), palette::dark_strip());
  }

  if (app.run) {
    draw_run_page(app, ui, layout);
  } else if (app.view == AppView::Confirm) {
    draw_confirmation_page(app, ui, layout);
  } else {
    draw_idle_page(app, ui, layout);
  }
}

}  // namespace zv::gui
