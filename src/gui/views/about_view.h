// The About view (in place of the main panel while the view is About or
// AboutFullText): the program's version and maker, its licence in three
// cards, the components it is built from, and the full licence or the full
// component notices. And the footer along the window's bottom: the version,
// the ownership line, and the buttons that open the About view, switch the
// theme and switch the language.
#pragma once

#include <imgui.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app_state.h"
#include "gui/art/art.h"
#include "gui/toolkit.h"

namespace zv::gui {

// One card of a tab, its texts in the current language.
struct AboutCard {
  std::optional<std::string> link;
  std::string label;  // a wide card's body
  std::string value;  // a wide card's title
  IllustrationKind art = IllustrationKind::Badge;
  bool wide = false;
};
std::vector<AboutCard> about_cards(AboutTab tab);

// Where the cards of a tab stand in the content area: narrow cards two to a
// row, a wide card on a row of its own, at most 104 high, 12 apart.
std::vector<Rect> about_card_rects(const std::vector<AboutCard>& cards, const Rect& content);

// The size at which a narrow card's value is drawn: the largest of 14.5,
// 14, ... 11.5 at which it fits `width` on one row, else 11 (and it is cut).
float card_value_size(Ui& ui, std::string_view value, float width);

// The text the full-text view of a tab shows: the licence in the current
// language, or the notices.
std::string_view full_text_of(AboutTab tab);

// The notices' lines: split at each LF, one CR before it dropped, no empty
// line after a final LF. Calls `line` for the lines whose index lies in
// [first, last) and returns how many lines there are; one pass over the text.
size_t notice_lines(std::string_view text, size_t first, size_t last,
                    const std::function<void(size_t index, std::string_view line)>& line);

// The body of the full-text view on `rect`: the licence as one wrapped label
// (13 pt, rows 19 apart), or the notices one 16-point row per line, of which
// only the rows in view are laid out.
void draw_full_text(Ui& ui, const Rect& rect, AboutTab tab, std::string_view text);

// Opens a link through Explorer from the Windows folder, not waiting for it;
// a link that cannot be opened is ignored.
void open_link(std::string_view link);

// One letter tile of the language button on its 42-unit grid scaled by `k`
// from `origin`: the current language's form or the other one.
void draw_letter_tile(ImDrawList& painter, const Font& bold, ImVec2 origin, float k, std::string_view letter, float x,
                      float y, bool current);

}  // namespace zv::gui
