// The regions of the window and the painters that fill them, called by the
// application's frame in this order: title bar, tiles, main panel or About
// view, footer.
#pragma once

#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

// The window's regions, from the window rectangle W (the whole client area).
inline Rect title_drag_zone(const Rect& w) { return {w.left, w.top, w.right - 92, w.top + 64}; }
inline Rect tile_column(const Rect& w) { return {w.left + 20, w.top + 84, w.left + 312, w.bottom - 74}; }
inline Rect main_panel(const Rect& w) { return {w.left + 332, w.top + 84, w.right - 20, w.bottom - 74}; }
inline Rect footer_band(const Rect& w) { return {w.left + 20, w.bottom - 59, w.right - 20, w.bottom - 15}; }

void draw_title_bar(AppState& app, Ui& ui);
void draw_tiles(AppState& app, Ui& ui);
// The main panel when the view is Main or Confirm.
void draw_main_view(AppState& app, Ui& ui, const Rect& panel);
// The main panel when the view is About or AboutFullText.
void draw_about_view(AppState& app, Ui& ui, const Rect& panel);
void draw_footer(AppState& app, Ui& ui);

}  // namespace zv::gui
