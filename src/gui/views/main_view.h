// The main panel, shown while the view is Main or Confirm: its frame — a
// content card with the dark "shredder" bar glued under it, which slides up
// with paper strips hanging out of it while a removal runs and after it —
// and its three pages: the idle page of the selected target, the
// confirmation page, and the progress and result page of a removal. Also the
// actions of their buttons that other pieces share: the report copy and the
// restart request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app_state.h"
#include "gui/art/art.h"
#include "gui/toolkit.h"
#include "gui/views/tiles.h"
#include "gui/widgets/step_list.h"
#include "os/process.h"

namespace zv::gui {

// -- the frame -------------------------------------------------------------------

// The panel's parts for a bar animation value `anim` (0: the bar in, 1: slid
// up by 92 with the strips under it).
struct PanelLayout {
  Rect panel;
  Rect card;          // the content card
  Rect bar;           // the shredder bar, 64 high
  Rect strips;        // where the strips hang (their clip)
  Rect content;       // the card shrunk by 20
  float bar_line = 0; // the bar's vertical centre
};
PanelLayout panel_layout(const Rect& panel, float anim);

// The share of the strips the state calls for: 0 without a run, 1 once it
// completed, else the share of the plan's entries that have their outcome.
float shredder_target(const AppState& app);

// The strips across a panel `width` wide: as many 13-point strips as fit
// (none below 13), each `width / count` wide.
int strip_count(float width);

// The state and the preview of the selected target (the tiles' rules).
TileState selected_state(const AppState& app);
const std::optional<CheckResult>& selected_preview(const AppState& app);

// The step list in a scroll area on `rect`, with the application's open row.
void place_step_list(AppState& app, Ui& ui, const Rect& rect, const StepListInputs& inputs);

// "{}" of a text pair filled with a word (the product word, a size, a count).
std::string fill_word(std::string_view pattern, std::string_view word);

struct PageTexts {
  std::string title;
  std::string paragraph;
};

// -- the idle page -------------------------------------------------------------------

PageTexts idle_texts(const AppState& app);
std::string settings_box_text(ProductFamily family);
void draw_idle_page(AppState& app, Ui& ui, const PanelLayout& layout);

// -- the confirmation page and the removal's start -----------------------------------

// The application names of the running programs of the target's families
// (all three for Everything), sorted in byte order, each once.
std::vector<std::string_view> open_program_names(const std::vector<ProcessEntry>& processes, ProductFamily target);
// The action of "go": the running programs from the process list, then the
// confirmation page.
void prepare_removal(AppState& app);

struct ConfirmCard {
  std::string title;
  IllustrationKind art = IllustrationKind::Badge;
  std::string text;
};
std::string confirmation_title(const AppState& app);
// The cards of the page, in order (at most four).
std::vector<ConfirmCard> confirmation_cards(const AppState& app);
// The height of each of `n` cards stacked in `available` points with gaps of 10.
float confirmation_card_height(float available, size_t n);
void draw_confirmation_page(AppState& app, Ui& ui, const PanelLayout& layout);

// -- progress, results and restart ------------------------------------------------------

// "Freed {}" with the size when more than 50 MiB was gained, else "No
// leftovers remain." (also when the gain is unknown).
std::string freed_text(std::optional<uint64_t> freed);
PageTexts run_texts(const RunState& run);
void draw_run_page(AppState& app, Ui& ui, const PanelLayout& layout);

// The report "Report" copies: with a run, the run's (steps without an
// outcome "not run"); without one, the check-only report of the selected
// target's preview; empty without a preview. No byte-order mark.
std::string report_text(const AppState& app);
// Copies `report_text` to the clipboard and says whether that worked.
void copy_report(AppState& app, Ui& ui);

// Asks Windows to restart in 30 seconds (`pending` false: "/r /t 30") or
// calls a pending restart off ("/a") with shutdown.exe, on a thread of its
// own: the tool may take up to 10 seconds, and the window goes on drawing.
// The run's `restart_pending` flips when the tool ends with code 0 and the
// run is still shown (RestartDone); a request while one is under way does
// nothing.
void restart_windows(AppState& app, const RepaintHandle& toolkit, bool pending);

// The clipboard could not be written (the report, the licence, the notices).
std::string_view copy_failed_text();

}  // namespace zv::gui
