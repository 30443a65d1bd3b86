#include "gui/art/window_icon.h"

#include <initializer_list>

namespace zv {

namespace {

constexpr std::array<uint8_t, 65536> kIcon = {
#include "gui/art/window_icon_data.inc"
};

// An array with fewer initializers than elements is silently zero-filled, so
// make sure the generated data is complete.
static_assert(std::initializer_list<uint8_t>{
#include "gui/art/window_icon_data.inc"
              }.size() == kIcon.size(),
              "window_icon_data.inc must hold 128 x 128 RGBA pixels");

}  // namespace

const std::array<uint8_t, 65536>& window_icon_rgba() { return kIcon; }

}  // namespace zv
