// The program's picture: the window and taskbar icon, which the window also
// shows as its logo.
#pragma once

#include <array>
#include <cstdint>

namespace zv {

// 128 x 128 pixels, RGBA with 8 bits per channel, rows top to bottom,
// straight (not premultiplied) alpha. Drawn by scripts/gen_icon.py, which also
// writes the executable's icon (assets/zarvelin.ico) from the same drawing.
const std::array<uint8_t, 65536>& window_icon_rgba();

}  // namespace zv
