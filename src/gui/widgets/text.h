// Text painting: one row placed by its vertical centre and cut with "…" to
// a width, and wrapped paragraphs with a fixed row height.
//
// Every text is drawn as text with its end, never as a format: item texts
// come from the machine and hold "%" and "{}", and may hold anything else.
#pragma once

#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui/toolkit.h"

namespace zv::gui {

// One row of `text` in `font`, left edge x, vertically centred on y, cut at
// any character and ended with "…" when it is wider than the larger of
// `max_width` and 10 or goes on after a newline. Returns the painted row's
// rectangle (zero wide for an empty text, as high as the font's row).
Rect paint_text(ImDrawList& painter, const Font& font, float x, float y, std::string_view text, ImU32 colour,
                float max_width);
// The same in the "semi" or the "regular" family at `size`.
Rect paint_text(Ui& ui, float x, float y, std::string_view text, float size, bool semibold, ImU32 colour,
                float max_width);

// The width of one row of text in a font (no wrapping, no cutting).
float text_width(const Font& font, std::string_view text);

// The part of `text` that one row of `max_width` shows: the text itself
// when it fits, else its longest start that fits with "…" after it (no
// character at all when even "…" does not fit), the row still ending with "…".
struct CutText {
  std::string_view shown;  // a start of the text
  bool cut = false;        // "…" follows
  float width = 0;         // of the row with its "…"
};
CutText cut_text(const Font& font, std::string_view text, float max_width);

// A paragraph laid out and not yet painted.
struct TextLayout {
  struct Row {
    size_t begin = 0, end = 0;  // in `text`
    float width = 0;
  };
  Font font;
  ImU32 colour = 0;
  float row_height = 0;
  std::string text;
  std::vector<Row> rows;
  ImVec2 size{0, 0};  // the widest row, and rows × row height

  // Paints the rows with the layout's top-left corner at `top_left`; each
  // row's glyphs are centred in their row.
  void paint(ImDrawList& painter, ImVec2 top_left) const;
};

// The paragraph in "regular" at `size`, wrapped between words at
// `wrap_width` (a word longer than a row is cut where it must), a newline
// starting a new row, every row round(size × 1.45) points high whatever the
// font's own line height. An empty text is one empty row.
TextLayout label_text(const Ui& ui, std::string_view text, float size, ImU32 colour, float wrap_width);
TextLayout layout_paragraph(const Font& font, std::string_view text, ImU32 colour, float wrap_width);

}  // namespace zv::gui
