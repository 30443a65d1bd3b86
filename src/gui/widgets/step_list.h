// The step list: one row per entry of a plan with its number or state mark,
// its title, a short result and a chevron; a click opens a row, and under it
// come the step's explanation and one line per item the step recorded. The
// same list shows a tile's preview (a dry run) and a removal's progress and
// result. Item lines outside the visible part of the list take their height
// and are neither laid out nor painted, so a step with thousands of items
// scrolls as cheaply as a short one.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

// What the list shows, read every frame and never changed.
struct StepListInputs {
  ProductFamily target = ProductFamily::Office;
  std::span<const StepId> plan;
  // The items by plan position: a run's outcomes (absent or beyond the end:
  // the step has not run), or else a preview's items (every step ran).
  std::span<const StepOutcome> outcomes;
  std::span<const StepItems> preview;
  std::optional<size_t> current_step;  // the step running now
  bool run_stopped = false;            // the run ended with a failed uninstaller or a stopped wait
  bool run_exists = false;

  // The items of plan position i, or none when that step has not run.
  const StepItems* outcome(size_t i) const;
};

// The inputs of a tile's preview, and of a removal run (its running step is
// current while the run goes on).
StepListInputs step_list_inputs(ProductFamily target, const CheckResult& preview);
StepListInputs step_list_inputs(const RunState& run);

// How one row looks, by precedence: the running step, then a failure of a
// stopped run, then a finished step with failures, then a finished step,
// else the row's number.
enum class StepMark : uint8_t { Spinner, Cross, Warning, Tick, Number };
enum class StepTone : uint8_t { Primary, Secondary, Accent };
struct StepRowLook {
  bool current = false;
  bool stopped_failure = false;
  bool done = false;
  StepMark mark = StepMark::Number;
  StepTone title = StepTone::Primary;
  size_t failed = 0;
  size_t normal = 0;
  // The right column: empty with no outcome; "failed: n" (accent), the size
  // removed, the Normal count or "—" (secondary).
  std::string right;
  StepTone right_tone = StepTone::Secondary;
};
StepRowLook step_row_look(const StepListInputs& inputs, size_t position);

// The explanation shown first in an open row, in the current language; step
// 0 has its own for Everything.
std::string_view step_explanation(StepId step, ProductFamily target);

// The line of one item (kind word, label and text by its kind) and its colour.
std::string item_row_text(const ReportItem& item);
ImU32 item_row_colour(ItemKind kind);

// The explanation and, when the step ran, one 19-point line per item and an
// 8-point gap, laid out downwards in the current region over `width`.
void draw_step_items(Ui& ui, float width, std::string_view explanation, const std::vector<ReportItem>* items);

// The rows in plan order, in the current region's layout, over the width
// available when the list starts. `state` holds the open row.
void draw_step_list(Ui& ui, const StepListInputs& inputs, StepListState& state);

// The list in a vertical scroll area on `rect` whose identity carries the
// target's slot, so each tile's list keeps its own scroll position.
void scroll_step_list(Ui& ui, const Rect& rect, const StepListInputs& inputs, StepListState& state);

}  // namespace zv::gui
