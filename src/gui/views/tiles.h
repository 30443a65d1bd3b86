// The product tiles' rules, shared by the tiles and the main view: the state
// a target shows from the survey and the previews, and the texts of a tile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/app_state.h"
#include "gui/toolkit.h"

namespace zv::gui {

enum class TileState : uint8_t {
  Checking = 0,   // the survey or the target's preview has not arrived yet
  Installed = 1,  // installed; for Everything: some family is installed
  Leftovers = 2,  // not installed, but the preview finds items to remove
  Nothing = 3,    // not installed and the preview finds nothing to remove
};

using Previews = std::array<std::optional<CheckResult>, 4>;

// The state of a target (Everything included) from the survey (absent: not
// yet) and the previews by slot.
TileState tile_state(const std::optional<SurveyResult>& survey, const Previews& previews, ProductFamily family);

// The number of Normal items over all steps of a preview.
uint64_t normal_item_count(const CheckResult& preview);

// "запис", "записи", "записів" / "item", "items" for n, in the current language.
std::string_view count_word(uint64_t n);

// The window's name of a target: "Office", "Visio", "Project", or
// "Усе разом" / "Everything".
std::string_view target_name(ProductFamily family);

// A record's label for its tile: a leading "Office", "Visio" or "Project"
// (compared byte for byte) removed, then trimmed.
std::string tile_label(std::string_view record_label);

enum class TileDot : uint8_t { None, Green, Amber };

struct TileTexts {
  std::string name;
  std::string status;
  std::optional<std::string> detail;
  TileDot dot = TileDot::None;
};
TileTexts tile_texts(const std::optional<SurveyResult>& survey, const Previews& previews, ProductFamily family,
                     TileState state);

// The tiles' order from the top and the rectangle of tile i in the window W.
inline constexpr std::array<ProductFamily, 4> kTileFamilies = {ProductFamily::Office, ProductFamily::Visio,
                                                               ProductFamily::Project, ProductFamily::Everything};
Rect tile_rect(const Rect& window, int index);

}  // namespace zv::gui
