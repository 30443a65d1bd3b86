// The four product tiles down the left side: each shows what the check found
// for its target and selects that target for the main panel.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gui/art/art.h"
#include "gui/art/shapes.h"
#include "gui/theme.h"
#include "gui/views/tiles.h"
#include "gui/views/views.h"
#include "gui/widgets/text.h"
#include "gui/widgets/widgets.h"
#include "gui/workers.h"

namespace zv::gui {

namespace {

constexpr float kCorner = 8;

LogoForm logo_form(ProductFamily family, TileState state) {
  switch (state) {
    case TileState::Installed: return LogoForm::Coloured;
    case TileState::Leftovers: return family == ProductFamily::Everything ? LogoForm::Coloured : LogoForm::Gone;
    case TileState::Checking:
    case TileState::Nothing: break;
  }
  return LogoForm::Grey;
}

LogoFamily logo_family(ProductFamily family) {
  return family == ProductFamily::Everything ? LogoFamily::Everything
                                             : static_cast<LogoFamily>(family_index(family));
}

// The outline of a tile that shows nothing: four quarter circles of radius
// 8 whose centres lie 9 inside each side, seven points each, dashed.
void dashed_outline(ImDrawList& dl, const Rect& r) {
  constexpr float kRadius = 8, kInset = 9;
  const ImVec2 centres[] = {{r.right - kInset, r.top + kInset},
                            {r.right - kInset, r.bottom - kInset},
                            {r.left + kInset, r.bottom - kInset},
                            {r.left + kInset, r.top + kInset}};
  std::vector<ImVec2> path;
  for (int corner = 0; corner < 4; ++corner) {
    for (int k = 0; k < 7; ++k) {
      const float degrees = -90.0f + 90.0f * static_cast<float>(corner) + 15.0f * static_cast<float>(k);
      const float a = degrees * std::numbers::pi_v<float> / 180.0f;
      path.push_back({centres[corner].x + kRadius * std::cos(a), centres[corner].y + kRadius * std::sin(a)});
    }
  }
  path.push_back(path.front());
  shapes::dashed_path(dl, path, 6, 5, palette::muted_outline(), 1.5f);
}

ImU32 dot_colour(TileDot dot) { return dot == TileDot::Green ? themed(0x1E8A4E, 0x8CE0AC) : rgb(0xD9A23A); }

void draw_tile(AppState& app, Ui& ui, int index) {
  const ProductFamily family = kTileFamilies[static_cast<size_t>(index)];
  const Rect r = tile_rect(ui.window_rect(), index);
  if (r.empty()) return;  // a window squeezed below its minimum: no tile fits
  const TileState state = tile_state(app.survey, app.tiles, family);
  const bool selected = (app.view == AppView::Main || app.view == AppView::Confirm) && app.selected == family;
  const bool active = app.run_active();

  Response response;
  if (active) {
    response = ui.interact(r, ui.id_of("tile", index), Sense::Hover);
    ui.describe(response, AccessRole::Text, target_name(family));
  } else {
    response = click_area(ui, r, "tile" + std::to_string(index), target_name(family));
  }
  ImDrawList& dl = ui.painter();
  if (response.has_focus) draw_focus_ring(dl, r.expanded(3), 11);

  const float t = ui.animate_bool(ui.id_of("tile-hover", index), response.hovered && !selected && !active);
  if (selected) {
    shapes::fill_rect(dl, r.min(), r.max(), palette::card_fill(), kCorner);
    shapes::stroke_rect_inside(dl, r.min(), r.max(), palette::primary_text(), kCorner, 2);
  } else if (state != TileState::Nothing) {
    shapes::fill_rect(dl, r.min(), r.max(), shapes::mix(palette::base_fill(), palette::card_fill(), t), kCorner);
  } else {
    shapes::fill_rect(dl, r.min(), r.max(), shapes::faded(palette::base_fill(), t), kCorner);
    dashed_outline(dl, r);
  }

  const float cy = (r.top + r.bottom) / 2;
  const float s = std::min(r.height() - 30, 84.0f);
  const Rect logo{r.left + 18, cy - s / 2, r.left + 18 + s * 50 / 64, cy + s / 2};
  draw_product_logo(dl, logo, logo_family(family), logo_form(family, state));

  const TileTexts texts = tile_texts(app.survey, app.tiles, family, state);
  const float tx = r.left + 18 + std::max(s, 0.0f) * 50 / 64 + 16;
  const float tw = (r.right - 12) - tx;
  const float top = cy - (texts.detail ? 30.0f : 21.0f);
  paint_text(ui, tx, top + 11, texts.name, 18, true,
             state == TileState::Nothing ? palette::secondary_text() : palette::primary_text(), tw);
  paint_text(ui, tx, top + 33, texts.status, 12.5f, false, palette::secondary_text(), tw);
  if (texts.detail) {
    float x = tx;
    if (texts.dot != TileDot::None) {
      shapes::fill_circle(dl, {tx + 4, top + 52}, 4, dot_colour(texts.dot));
      x = tx + 14;
    }
    paint_text(ui, x, top + 51, *texts.detail, 12.5f, false, palette::secondary_text(), (r.right - 12) - x);
  }
  if (state == TileState::Checking) {
    draw_spinner(dl, r.right - 24, r.top + 24, 7, ui.time(), palette::secondary_text());
    ui.repaint();
  }

  // A click on the selected tile does nothing; during a run no click is sensed.
  if (response.clicked && !selected && !active) leave_run_view(app, ui.repaint_handle(), family);
}

}  // namespace

void draw_tiles(AppState& app, Ui& ui) {
  for (int i = 0; i < 4; ++i) draw_tile(app, ui, i);
}

}  // namespace zv::gui
