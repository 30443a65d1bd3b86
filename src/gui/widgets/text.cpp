#include "gui/widgets/text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zv::gui {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

float scale_of(const Font& font) { return font.size / font.face->FontSize; }

// The next character of a UTF-8 text: its code point and its length.
unsigned next_char(std::string_view text, size_t at, size_t& length) {
  unsigned c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    length = 1;
    return c;
  }
  const int n = ImTextCharFromUtf8(&c, text.data() + at, text.data() + text.size());
  length = static_cast<size_t>(std::max(n, 1));
  return c;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

float text_width(const Font& font, std::string_view text) {
  if (!font.face || text.empty()) return 0;
  return font.face->CalcTextSizeA(font.size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

CutText cut_text(const Font& font, std::string_view text, float max_width) {
  const float limit = std::isfinite(max_width) ? std::max(max_width, 10.0f) : (max_width > 0 ? FLT_MAX : 10.0f);
  const size_t newline = text.find('\n');
  const std::string_view first = text.substr(0, newline);
  if (newline == std::string_view::npos) {
    const float w = text_width(font, text);
    if (w <= limit) return {text, false, w};
  }
  if (!font.face) return {{}, true, 0};
  // Cut at any character: the longest start whose width with "…" fits.
  const float scale = scale_of(font);
  const float ellipsis = text_width(font, kEllipsis);
  float width = 0;
  size_t end = 0;
  while (end < first.size()) {
    size_t length = 0;
    const unsigned c = next_char(first, end, length);
    const float advance = c == '\r' ? 0.0f : font.face->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
    if (width + advance + ellipsis > limit) break;
    width += advance;
    end += length;
  }
  return {first.substr(0, end), true, width + ellipsis};
}

Rect paint_text(ImDrawList& painter, const Font& font, float x, float y, std::string_view text, ImU32 colour,
                float max_width) {
  const float h = font.size;
  const Rect none{x, y - h / 2, x, y + h / 2};
  if (!font.face) return none;
  const CutText row = cut_text(font, text, max_width);
  const ImVec2 at{x, y - h / 2};
  if (row.cut) {
    // One run of glyphs, so "…" sits exactly where the kept part ends.
    std::string shown;
    shown.reserve(row.shown.size() + kEllipsis.size());
    shown.append(row.shown).append(kEllipsis);
    painter.AddText(font.face, font.size, at, colour, shown.data(), shown.data() + shown.size());
  } else if (!row.shown.empty()) {
    painter.AddText(font.face, font.size, at, colour, row.shown.data(), row.shown.data() + row.shown.size());
  }
  return {x, y - h / 2, x + row.width, y + h / 2};
}

Rect paint_text(Ui& ui, float x, float y, std::string_view text, float size, bool semibold, ImU32 colour,
                float max_width) {
  return paint_text(ui.painter(), ui.font(semibold ? FontFamily::Semi : FontFamily::Regular, size), x, y, text,
                    colour, max_width);
}

TextLayout layout_paragraph(const Font& font, std::string_view text, ImU32 colour, float wrap_width) {
  TextLayout layout;
  layout.font = font;
  layout.colour = colour;
  layout.row_height = std::round(font.size * 1.45f);
  layout.text = std::string(text);
  const std::string_view all = layout.text;
  const float scale = font.face ? scale_of(font) : 1.0f;
  size_t start = 0;
  while (true) {
    const size_t newline = all.find('\n', start);
    const size_t paragraph_end = newline == std::string_view::npos ? all.size() : newline;
    size_t s = start;
    do {
      size_t eol = paragraph_end;
      if (font.face && s < paragraph_end) {
        const char* p = font.face->CalcWordWrapPositionA(scale, all.data() + s, all.data() + paragraph_end,
                                                         wrap_width);
        eol = static_cast<size_t>(p - all.data());
        if (eol <= s) {
          // Not even one character fits: the row holds one anyway.
          size_t length = 0;
          next_char(all, s, length);
          eol = std::min(s + length, paragraph_end);
        }
      }
      const float w = font.face ? text_width(font, all.substr(s, eol - s)) : 0.0f;
      layout.rows.push_back({s, eol, w});
      s = eol;
      // A wrapped row's next one starts after the blanks it broke at.
      while (s < paragraph_end && blank(all[s])) ++s;
    } while (s < paragraph_end);
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  for (const TextLayout::Row& row : layout.rows) layout.size.x = std::max(layout.size.x, row.width);
  layout.size.y = layout.row_height * static_cast<float>(layout.rows.size());
  return layout;
}

TextLayout label_text(const Ui& ui, std::string_view text, float size, ImU32 colour, float wrap_width) {
  return layout_paragraph(ui.font(FontFamily::Regular, size), text, colour, wrap_width);
}

void TextLayout::paint(ImDrawList& painter, ImVec2 top_left) const {
  if (!font.face) return;
  const float inset = (row_height - font.size) / 2;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.end <= row.begin) continue;
    const ImVec2 at{top_left.x, top_left.y + row_height * static_cast<float>(i) + inset};
    painter.AddText(font.face, font.size, at, colour, text.data() + row.begin, text.data() + row.end);
  }
}

}  // namespace zv::gui
