// The About view: header and version, three tabs (Maker, Licence,
// Components) with their cards, the full licence or notices on request, and
// the dark strip with its buttons and the privacy line.
#include "gui/views/about_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/about/content.h"
#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/views/main_view.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui/workers.h"
#include "os/machine.h"
#include "os/process.h"
#include "text/language.h"

namespace zv::gui {

namespace {

constexpr float kNoticeRow = 16;
constexpr float kCardGap = 12;

struct Tab {
  AboutTab tab;
  IllustrationKind art;
  std::string_view uk, en;
};
constexpr Tab kTabs[] = {
    {AboutTab::Maker, IllustrationKind::Badge, "Автор", "Maker"},
    {AboutTab::Licence, IllustrationKind::Certificate, "Ліцензія", "Licence"},
    {AboutTab::Components, IllustrationKind::Blocks, "Компоненти", "Components"},
};

std::string version_text() { return std::string(tr("Версія", "Version")) + " 2.0.0"; }

void draw_tabs(AppState& app, Ui& ui, const Rect& p) {
  const float il = p.left + 20, iw = p.width() - 40;
  const float tw = (iw - 24) / 3;
  const float top = p.top + 60, bottom = top + 48;
  ImDrawList& dl = ui.painter();
  for (int i = 0; i < 3; ++i) {
    const Tab& tab = kTabs[i];
    const float x = il + static_cast<float>(i) * (tw + 12);
    const Rect r{x, top, x + tw, bottom};
    const std::string_view name = tr(tab.uk, tab.en);
    const Response response = click_area(ui, r, "tab" + std::to_string(i), name);
    const bool current = app.about_tab == tab.tab;
    const float t = ui.animate_bool(ui.id_of("tab-hover", i), response.hovered && !current);
    if (current) {
      shapes::fill_rect(dl, r.min(), r.max(), palette::card_fill(), 6);
      shapes::stroke_rect_inside(dl, r.min(), r.max(), palette::primary_text(), 6, 2);
    } else {
      shapes::fill_rect(dl, r.min(), r.max(), shapes::mix(palette::base_fill(), palette::hover_fill(), t), 6);
    }
    if (response.has_focus) draw_focus_ring(dl, r.expanded(3), 9);

    const Font font = ui.font(current ? FontFamily::Semi : FontFamily::Regular, 14);
    const float width = 28 + 10 + text_width(font, name);
    const float left = (r.left + r.right - width) / 2;
    const float cy = (top + bottom) / 2;
    draw_illustration(dl, {left, cy - 14, left + 28, cy + 14}, tab.art);
    paint_text(dl, font, left + 38, cy, name, current ? palette::primary_text() : palette::secondary_text(), 1e9f);
    if (response.clicked) {
      app.view = AppView::About;
      app.about_tab = tab.tab;
    }
  }
}

void draw_card(Ui& ui, const AboutCard& card, const Rect& r, int index) {
  ImDrawList& dl = ui.painter();
  const float cy = (r.top + r.bottom) / 2;
  const float s = std::min(r.height() - 24, 54.0f);
  const float tx = r.left + 30 + s;
  const float cw = r.right - 12 - tx;
  float t = 0;
  bool clicked = false;
  if (card.link) {
    const Response response = click_area(ui, r, "card" + std::to_string(index), card.value);
    if (response.has_focus) draw_focus_ring(dl, r.expanded(3), 11);
    t = ui.animate_bool(ui.id_of("card-hover", index), response.hovered);
    clicked = response.clicked;
  }
  shapes::fill_rect(dl, r.min(), r.max(), shapes::mix(palette::base_fill(), palette::hover_fill(), t), 8);
  draw_illustration(dl, {r.left + 16, cy - s / 2, r.left + 16 + s, cy + s / 2}, card.art);
  if (card.wide) {
    paint_text(ui, tx, cy - 11, card.value, 15.5f, true, palette::primary_text(), cw);
    label_text(ui, card.label, 12.5f, palette::secondary_text(), cw).paint(dl, {tx, cy + 1});
  } else {
    paint_text(ui, tx, cy - 11, card.label, 12.5f, false, palette::secondary_text(), cw);
    paint_text(ui, tx, cy + 10, card.value, card_value_size(ui, card.value, cw), true,
               card.link ? palette::focus_ring() : palette::primary_text(), cw);
  }
  if (clicked) open_link(*card.link);
}

void draw_strip(AppState& app, Ui& ui, const Rect& p) {
  const float ys = p.bottom - 32;
  const ButtonResult back = primary_button(ui, p.right - 14, ys, "back", tr("Назад", "Back"), true);
  float leftmost = back.left;
  bool full = false, copy = false;
  if (app.about_tab != AboutTab::Maker) {
    const bool showing_full = app.view == AppView::AboutFullText;
    const ButtonResult second =
        primary_button(ui, back.left - 8, ys, showing_full ? "copy" : "full",
                       showing_full ? tr("Копіювати", "Copy") : tr("Повний текст", "Full text"), true);
    leftmost = second.left;
    (showing_full ? copy : full) = second.clicked;
  }
  paint_text(ui, p.left + 20, ys, tr("Нічого не надсилає в інтернет", "Sends nothing to the internet"), 13, false,
             palette::strip_text(), leftmost - p.left - 40);

  if (copy) {
    const bool copied = ui.copy_text(full_text_of(app.about_tab));
    show_toast(app, ui.time(), std::string(copied ? tr("Скопійовано", "Copied") : copy_failed_text()));
  }
  if (full) app.view = AppView::AboutFullText;
  if (back.clicked) app.view = app.view == AppView::AboutFullText ? AppView::About : AppView::Main;
}

}  // namespace

std::vector<AboutCard> about_cards(AboutTab tab) {
  std::vector<AboutCard> cards;
  const auto text = [](std::string_view uk, std::string_view en) { return std::string(tr(uk, en)); };
  switch (tab) {
    case AboutTab::Maker:
      cards.push_back({{}, text("Розробник", "Developer"), std::string(about::kDeveloper), IllustrationKind::Badge});
      cards.push_back({std::string(about::kPublisherSite), text("Видавець", "Publisher"), "Halvenmark",
                       IllustrationKind::Stamp});
      cards.push_back({std::string(about::kContactLink), text("Зв'язок", "Contact"),
                       std::string(about::kContactAddress), IllustrationKind::Envelope});
      cards.push_back({std::string(tr(about::kProgramPageUkrainian, about::kProgramPageEnglish)),
                       text("Сторінка програми", "Program page"), std::string(about::kProgramPageShort),
                       IllustrationKind::AppWindow});
      cards.push_back({{}, text("Ціна", "Price"), text("Безкоштовно", "Free"), IllustrationKind::KeyTag});
      cards.push_back({{}, text("Підпис файлу", "File signature"),
                       text("Сертифікат Halvenmark", "Halvenmark certificate"), IllustrationKind::Certificate});
      break;
    case AboutTab::Licence:
      for (const about::LicenceCard& card : about::licence_cards()) {
        cards.push_back({{}, text(card.body_uk, card.body_en), text(card.title_uk, card.title_en),
                         static_cast<IllustrationKind>(card.illustration), true});
      }
      break;
    case AboutTab::Components:
      cards.push_back({{}, text("Вікно", "Window"), std::string(about::kWindowToolkit), IllustrationKind::Briefcase});
      cards.push_back({{}, text("Малювання", "Drawing"), std::string(about::kDrawing), IllustrationKind::Briefcase});
      cards.push_back({{}, text("Доступ до Windows", "Access to Windows"), std::string(about::kWindowsAccess),
                       IllustrationKind::Briefcase});
      cards.push_back({{}, text("Реєстр", "Registry"), std::string(about::kRegistry), IllustrationKind::Briefcase});
      cards.push_back({{}, text("Нічого встановлювати чи докачувати не треба", "Nothing to install or download"),
                       text("Усе в одному файлі", "All in one file"), IllustrationKind::Blocks, true});
      break;
  }
  return cards;
}

std::vector<Rect> about_card_rects(const std::vector<AboutCard>& cards, const Rect& content) {
  size_t wide = 0, narrow = 0;
  for (const AboutCard& card : cards) (card.wide ? wide : narrow) += 1;
  const size_t rows = wide + (narrow + 1) / 2;
  std::vector<Rect> rects;
  if (rows == 0) return rects;
  const float ch = std::min((content.height() - kCardGap * static_cast<float>(rows - 1)) / static_cast<float>(rows), 104.0f);
  const float hw = (content.width() - kCardGap) / 2;
  float x = content.left, y = content.top;
  for (const AboutCard& card : cards) {
    const float w = card.wide ? content.width() : hw;
    rects.push_back({x, y, x + w, y + ch});
    // A wide card, or a narrow one in the right column, ends its row.
    if (card.wide || x > content.left) {
      x = content.left;
      y += ch + kCardGap;
    } else {
      x += hw + kCardGap;
    }
  }
  return rects;
}

float card_value_size(Ui& ui, std::string_view value, float width) {
  for (float size = 14.5f; size >= 11.5f; size -= 0.5f) {
    if (text_width(ui.font(FontFamily::Semi, size), value) <= width) return size;
  }
  return 11.0f;
}

std::string_view full_text_of(AboutTab tab) {
  return tab == AboutTab::Licence ? about::licence_text(current_language()) : about::notices_text();
}

size_t notice_lines(std::string_view text, size_t first, size_t last,
                    const std::function<void(size_t index, std::string_view line)>& line) {
  size_t index = 0, start = 0;
  while (start < text.size()) {
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    if (index >= first && index < last) {
      std::string_view shown = text.substr(start, end - start);
      if (found && shown.ends_with('\r')) shown.remove_suffix(1);
      line(index, shown);
    }
    ++index;
    start = end + 1;
  }
  return index;
}

void draw_full_text(Ui& ui, const Rect& rect, AboutTab tab, std::string_view text) {
  if (rect.empty()) return;
  if (tab == AboutTab::Licence) {
    if (ui.begin_scroll_area(ui.id_of("licence-text"), rect)) {
      const float width = ui.content_width();
      const TextLayout layout = label_text(ui, text, 13, palette::primary_text(), width);
      const Rect block = ui.allocate(width, layout.size.y);
      layout.paint(ui.painter(), block.min());
    }
    ui.end_scroll_area();
    return;
  }
  if (ui.begin_scroll_area(ui.id_of("notices-text"), rect)) {
    // Only the rows inside the area's clip are laid out and painted; those
    // above and below take their height in one block each.
    const float width = ui.content_width();
    const float top = ui.cursor().y;
    const ImDrawList& dl = ui.painter();
    const float clip_top = dl.GetClipRectMin().y, clip_bottom = dl.GetClipRectMax().y;
    const auto row_at = [&](float y) {
      const float k = std::floor((y - top) / kNoticeRow);
      return k <= 0 ? size_t{0} : static_cast<size_t>(k);
    };
    const size_t first = row_at(clip_top);
    const size_t last = row_at(clip_bottom) + 1;
    const Font font = ui.font(FontFamily::Regular, 11.5f);
    const ImU32 colour = palette::primary_text();
    bool placed_above = false;
    const size_t count = notice_lines(text, first, last, [&](size_t index, std::string_view line) {
      if (!placed_above) {
        if (index > 0) ui.allocate(width, kNoticeRow * static_cast<float>(index));
        placed_above = true;
      }
      const Rect row = ui.allocate(width, kNoticeRow);
      paint_text(ui.painter(), font, row.left, (row.top + row.bottom) / 2, line, colour, width);
    });
    const size_t shown_end = std::min(count, last);
    const size_t shown_begin = std::min(first, shown_end);
    if (!placed_above && shown_begin > 0) ui.allocate(width, kNoticeRow * static_cast<float>(shown_begin));
    if (count > shown_end) ui.allocate(width, kNoticeRow * static_cast<float>(count - shown_end));
  }
  ui.end_scroll_area();
}

void open_link(std::string_view link) {
  // Explorer opens the address with the user's browser or mail program; a
  // failure to start it is not worth a message.
  (void)start_explorer(windows_folder(), {std::string(link)});
}

void draw_about_view(AppState& app, Ui& ui, const Rect& p) {
  ImDrawList& dl = ui.painter();
  const Rect cards_area{p.left, p.top, p.right, p.bottom - 64};
  const Rect strip{p.left, p.bottom - 64, p.right, p.bottom};
  shapes::fill_rect(dl, cards_area.min(), cards_area.max(), palette::card_fill(), 8, ImDrawFlags_RoundCornersTop);
  shapes::fill_rect(dl, strip.min(), strip.max(), palette::dark_strip(), 8, ImDrawFlags_RoundCornersBottom);

  const float il = p.left + 20, ir = p.right - 20;
  paint_text(ui, il, p.top + 33, tr("Про програму", "About"), 21, true, palette::primary_text(), ir - il);
  const std::string version = version_text();
  const Font regular = ui.font(FontFamily::Regular, 13);
  paint_text(dl, regular, ir - text_width(regular, version), p.top + 33, version, palette::secondary_text(), 1e9f);

  draw_tabs(app, ui, p);
  const Rect content{il, p.top + 120, ir, p.bottom - 84};
  if (app.view == AppView::AboutFullText && app.about_tab != AboutTab::Maker) {
    shapes::fill_rect(dl, content.min(), content.max(), palette::base_fill(), 8);
    draw_full_text(ui, {content.left + 14, content.top + 10, content.right - 14, content.bottom - 10}, app.about_tab,
                   full_text_of(app.about_tab));
  } else {
    const std::vector<AboutCard> cards = about_cards(app.about_tab);
    const std::vector<Rect> rects = about_card_rects(cards, content);
    for (size_t i = 0; i < cards.size(); ++i) draw_card(ui, cards[i], rects[i], static_cast<int>(i));
  }
  draw_strip(app, ui, p);
}

}  // namespace zv::gui
