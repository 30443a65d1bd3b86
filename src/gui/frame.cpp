#include "gui/frame.h"

#include <array>
#include <cfloat>
#include <type_traits>
#include <utility>

#include "gui/theme.h"
#include "gui/views/views.h"
#include "gui/workers.h"
#include "text/language.h"

namespace zv::gui {

namespace {

// -- the worker messages -----------------------------------------------------

struct MessageHandler {
  AppState& app;
  bool run_ended = false;

  void operator()(SurveyDone& m) {
    if (app.first_survey_pending) {
      app.first_survey_pending = false;
      // The first survey moves the selection off a family that is not there,
      // to the first one that is; later surveys never move it.
      const auto installed = [&](ProductFamily f) { return m.survey.record(f).has_value(); };
      const ProductFamily families[] = {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project};
      bool any = false;
      for (ProductFamily f : families) any = any || installed(f);
      if (any && app.selected != ProductFamily::Everything && !installed(app.selected)) {
        for (ProductFamily f : families) {
          if (installed(f)) {
            app.selected = f;
            break;
          }
        }
      }
    }
    app.survey = std::move(m.survey);
    app.windows_label = std::move(m.windows_label);
  }

  void operator()(TileResult& m) {
    // A preview computed with another settings choice is stale.
    if (m.user_settings != app.user_settings) return;
    app.tiles[tile_slot(m.target)] = std::move(m.result);
  }

  void operator()(StepEvent& m) {
    if (!app.run) return;
    if (!m.event.outcome) {
      app.run->current_step = m.event.index;
      return;
    }
    if (m.event.index >= app.run->outcomes.size()) return;
    app.run->outcomes[m.event.index] = std::move(m.event.outcome);
  }

  void operator()(RunPlan& m) {
    // The rows were copied from the preview; the engine's own plan decides
    // which title each position's items belong under.
    if (!app.run_active() || m.plan == app.run->plan) return;
    app.run->plan = std::move(m.plan);
    app.run->outcomes.assign(app.run->plan.size(), std::nullopt);
    app.run->current_step = 0;
    app.step_list_state.open_row.reset();
  }

  void operator()(RestartDone& m) {
    // Only the run that asked, and only a tool that ended well, changes
    // what the page says; after a refusal or a time-out nothing is shown.
    if (!app.run || app.run->cancel != m.run) return;
    app.run->restart_running = false;
    if (m.succeeded) app.run->restart_pending = !m.pending;
  }

  void operator()(RunFinished& m) {
    run_ended = true;
    if (!app.run) return;
    app.run->outcome = m.outcome;
    app.run->freed = m.freed_known ? std::optional<uint64_t>(m.freed_bytes) : std::nullopt;
  }
};

// -- the close guard -----------------------------------------------------------

// During a run the window stays open and says why.
void refuse_close(AppState& app, Ui& ui) {
  ui.cancel_close();
  show_toast(app, ui.time(), std::string(tr("Дочекайтеся завершення", "Please wait for it to finish")));
}

// -- the toast -------------------------------------------------------------------

void draw_toast(AppState& app, Ui& ui, const Rect& w) {
  if (!app.toast) return;
  if (ui.time() > app.toast_expiry) {
    app.toast.reset();
    return;
  }
  const std::string& text = *app.toast;
  const Font font = ui.font(FontFamily::Semi, 13.0f);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const ImVec2 size = font.face->CalcTextSizeA(font.size, FLT_MAX, 0.0f, begin, end);
  const Rect panel = main_panel(w);
  const ImVec2 centre((panel.left + panel.right) * 0.5f, w.bottom - 168.0f);
  const float half_w = (size.x + 32.0f) * 0.5f;
  const float half_h = (size.y + 18.0f) * 0.5f;
  const Rect box{centre.x - half_w, centre.y - half_h, centre.x + half_w, centre.y + half_h};
  ImDrawList& painter = ui.painter();
  painter.AddRectFilled(box.min(), box.max(), palette::toast_fill, 6.0f);
  const Rect border = box.shrunk(0.5f);
  painter.AddRect(border.min(), border.max(), palette::toast_border, 5.5f, 0, 1.0f);
  painter.AddText(font.face, font.size, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f),
                  palette::toast_text, begin, end);
  request_periodic_repaint(ui);
}

// -- the window's edges ------------------------------------------------------------

void draw_outline(Ui& ui, const Rect& w) {
  const Rect line = w.shrunk(0.5f);
  ui.painter().AddRect(line.min(), line.max(), palette::window_outline, 0.0f, 0, 1.0f);
}

// Made last, so that they lie on top of the drag zone and the window buttons.
void resize_zones(Ui& ui, const Rect& w) {
  struct Zone {
    Rect rect;
    Cursor cursor;
    ResizeDirection direction;
  };
  const Zone zones[] = {
      {{w.left, w.top, w.right, w.top + 5}, Cursor::ResizeVertical, ResizeDirection::North},
      {{w.left, w.bottom - 5, w.right, w.bottom}, Cursor::ResizeVertical, ResizeDirection::South},
      {{w.left, w.top, w.left + 5, w.bottom}, Cursor::ResizeHorizontal, ResizeDirection::West},
      {{w.right - 5, w.top, w.right, w.bottom}, Cursor::ResizeHorizontal, ResizeDirection::East},
      {{w.left, w.bottom - 10, w.left + 10, w.bottom}, Cursor::ResizeNeSw, ResizeDirection::SouthWest},
      {{w.right - 10, w.bottom - 10, w.right, w.bottom}, Cursor::ResizeNwSe, ResizeDirection::SouthEast},
  };
  for (int i = 0; i < 6; ++i) {
    const Response r = ui.interact(zones[i].rect, ui.id_of("resize", i), Sense::Drag);
    if (r.hovered) ui.set_cursor(zones[i].cursor);
    if (r.drag_started) ui.begin_resize(zones[i].direction);
  }
}

}  // namespace

void request_periodic_repaint(Ui& ui) { ui.repaint_after(0.25); }

void app_update(AppState& app, Ui& ui) {
  const Rect w = ui.window_rect();

  // 1. Rounded corners, asked for once; where the window cannot have them
  // it keeps its square ones.
  if (!app.corners_applied) {
    (void)ui.round_window_corners();
    app.corners_applied = true;
  }

  // 2. What the workers sent, in arrival order.
  MessageHandler handler{app};
  while (std::optional<WorkerMessage> message = app.receiver.try_receive()) std::visit(handler, *message);

  // 3. The end of a removal changes the machine: it is checked again.
  if (handler.run_ended) reset_and_check(app, ui.repaint_handle());

  // 4. The system theme, read at most every 3 seconds until the user picks one.
  if (!app.theme_picked && ui.time() - app.last_theme_check > 3.0) {
    app.last_theme_check = ui.time();
    const bool dark = system_prefers_dark();
    if (dark != (current_theme() == Theme::Dark)) apply_theme(ui, dark);
  }

  // 5. Escape leaves the confirmation page and the About views, but not a run.
  if (ui.escape_presses() > 0 && !app.run_active()) app.view = AppView::Main;

  // 6. The close guard.
  bool close_refused = false;
  if (ui.close_requested() && app.run_active()) {
    refuse_close(app, ui);
    close_refused = true;
  }

  // 7.-11. The window's content.
  ui.painter().AddRectFilled(w.min(), w.max(), palette::window_background());
  draw_title_bar(app, ui);
  draw_tiles(app, ui);
  if (app.view == AppView::About || app.view == AppView::AboutFullText) {
    draw_about_view(app, ui, main_panel(w));
  } else {
    draw_main_view(app, ui, main_panel(w));
  }
  draw_footer(app, ui);

  // A removal started by this very frame ("Yes, remove") falls under the
  // guard as well: the close would otherwise go ahead after the frame.
  if (!close_refused && ui.close_requested() && app.run_active()) refuse_close(app, ui);

  // 12.-14. On top of everything.
  draw_toast(app, ui, w);
  draw_outline(ui, w);
  resize_zones(ui, w);
}

}  // namespace zv::gui
