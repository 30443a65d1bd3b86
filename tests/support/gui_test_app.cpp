#include "gui_test_app.h"

#include <imgui_internal.h>

#include <cmath>
#include <map>
#include <utility>

#include "gui/fonts.h"
#include "gui/theme.h"
#include "windows_fonts.h"

namespace zv::testing {

namespace {

void append_utf8(std::string& out, unsigned c) {
  char buf[5] = {};
  ImTextCharToUtf8(buf, c);
  out += buf;
}

struct GlyphKey {
  float u, v;
  bool operator<(const GlyphKey& o) const { return u != o.u ? u < o.u : v < o.v; }
};

struct GlyphOf {
  const ImFont* font;
  const ImFontGlyph* glyph;
};

std::map<GlyphKey, GlyphOf> glyph_table() {
  std::map<GlyphKey, GlyphOf> table;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    for (const ImFontGlyph& g : font->Glyphs) {
      if (g.Visible) table.emplace(GlyphKey{g.U0, g.V0}, GlyphOf{font, &g});
    }
  }
  return table;
}

// Calls `glyph` for each glyph quad and `shape` for each other vertex.
template <class Glyph, class Shape>
void walk_draw_data(Glyph&& glyph, Shape&& shape) {
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return;
  const auto table = glyph_table();
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& dl = *data->CmdLists[l];
    const ImVector<ImDrawVert>& v = dl.VtxBuffer;
    int i = 0;
    while (i < v.Size) {
      if (i + 3 < v.Size) {
        auto it = table.find({v[i].uv.x, v[i].uv.y});
        if (it != table.end() && v[i + 2].uv.x == it->second.glyph->U1 && v[i + 2].uv.y == it->second.glyph->V1) {
          glyph(l, &v[i], it->second);
          i += 4;
          continue;
        }
      }
      shape(v[i]);
      ++i;
    }
  }
}

}  // namespace

gui::FontDefinitions test_fonts() {
  // The files the test machines' fonts folder holds, under the families the
  // program gives them.
  gui::FontDefinitions d;
  for (const WindowsFont& font : windows_fonts()) {
    if (font.windows_name == "arial.ttf") d.fonts.push_back({"regular", host_file_bytes(font.source)});
    if (font.windows_name == "arialbd.ttf") {
      d.fonts.push_back({"semi", host_file_bytes(font.source)});
      d.fonts.push_back({"bold", host_file_bytes(font.source)});
    }
    if (font.windows_name == "seguisym.ttf") d.fonts.push_back({"symbols", host_file_bytes(font.source)});
  }
  d.proportional = gui::font_family_list("regular", true, true);
  d.monospace = d.proportional;
  d.semi = gui::font_family_list("semi", true, true);
  d.bold = gui::font_family_list("bold", true, true);
  return d;
}

TestWindow::TestWindow(gui::HeadlessWindow::Options options) : window(options) {
  window.create([this](gui::Toolkit& toolkit) {
    toolkit.install_fonts(test_fonts());
    auto created = std::make_unique<FrameApp>();
    app = created.get();
    return gui::Created{std::move(created), {}};
  });
}

TestWindow::~TestWindow() {
  if (gui::current_theme() == gui::Theme::Light) return;
  dark = false;
  frame([](gui::Ui&) {});
}

gui::WindowCommands TestWindow::frame(std::function<void(gui::Ui&)> f) {
  frame_ = std::move(f);
  return frame();
}

gui::WindowCommands TestWindow::frame() {
  app->frame = [this](gui::Ui& ui) {
    if (dark != (gui::current_theme() == gui::Theme::Dark)) gui::apply_theme(ui, dark);
    if (frame_) frame_(ui);
  };
  return window.frame();
}

std::vector<DrawnText> drawn_texts() {
  std::vector<DrawnText> out;
  int last_list = -1;
  float pen_end = 0;  // where the last run's next glyph would start
  float space = 0;
  walk_draw_data(
      [&](int list, const ImDrawVert* q, const GlyphOf& g) {
        const float scale = (q[1].pos.x - q[0].pos.x) / (g.glyph->X1 - g.glyph->X0);
        const float pen = q[0].pos.x - g.glyph->X0 * scale;
        const float top = q[0].pos.y - g.glyph->Y0 * scale;
        const float size = scale * g.font->FontSize;
        bool joined = false;
        if (!out.empty() && list == last_list) {
          DrawnText& run = out.back();
          if (run.colour == q[0].col && run.font == g.font && std::fabs(run.top - top) < 0.01f &&
              std::fabs(run.size - size) < 0.01f && pen >= pen_end - 0.01f) {
            const float gap = (pen - pen_end) / space;
            const float spaces = std::round(gap);
            if (std::fabs(gap - spaces) < 0.01f && spaces < 8) {
              run.text.append(static_cast<size_t>(spaces), ' ');
              joined = true;
            }
          }
        }
        if (!joined) out.push_back({{}, pen, top, pen, size, q[0].col, g.font});
        DrawnText& run = out.back();
        append_utf8(run.text, g.glyph->Codepoint);
        pen_end = pen + g.glyph->AdvanceX * scale;
        run.right = pen_end;
        const ImFontGlyph* blank = g.font->FindGlyphNoFallback(' ');
        space = (blank ? blank->AdvanceX : g.font->FallbackAdvanceX) * scale;
        last_list = list;
      },
      [&](const ImDrawVert&) { last_list = -1; });
  return out;
}

const DrawnText* find_text(const std::vector<DrawnText>& texts, std::string_view text) {
  for (const DrawnText& t : texts) {
    if (t.text == text) return &t;
  }
  return nullptr;
}

std::vector<ImDrawVert> shape_vertices() {
  std::vector<ImDrawVert> out;
  walk_draw_data([](int, const ImDrawVert*, const GlyphOf&) {}, [&](const ImDrawVert& v) { out.push_back(v); });
  return out;
}

std::vector<ImDrawVert> all_vertices() {
  std::vector<ImDrawVert> out;
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return out;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList& dl = *data->CmdLists[l];
    out.insert(out.end(), dl.VtxBuffer.begin(), dl.VtxBuffer.end());
  }
  return out;
}

std::vector<ImDrawVert> of_colour(const std::vector<ImDrawVert>& vertices, ImU32 colour) {
  std::vector<ImDrawVert> out;
  for (const ImDrawVert& v : vertices) {
    if (v.col == colour) out.push_back(v);
  }
  return out;
}

gui::Rect bounds(const std::vector<ImDrawVert>& vertices) {
  if (vertices.empty()) return {};
  gui::Rect r{vertices[0].pos.x, vertices[0].pos.y, vertices[0].pos.x, vertices[0].pos.y};
  for (const ImDrawVert& v : vertices) {
    r.left = std::min(r.left, v.pos.x);
    r.top = std::min(r.top, v.pos.y);
    r.right = std::max(r.right, v.pos.x);
    r.bottom = std::max(r.bottom, v.pos.y);
  }
  return r;
}

std::vector<ImDrawVert> painted(TestWindow& window, const std::function<void(ImDrawList&)>& paint) {
  std::vector<ImDrawVert> out;
  window.frame([&](gui::Ui& ui) {
    ImDrawList& dl = ui.painter();
    const int before = dl.VtxBuffer.Size;
    paint(dl);
    out.assign(dl.VtxBuffer.begin() + before, dl.VtxBuffer.end());
  });
  return out;
}

}  // namespace zv::testing
