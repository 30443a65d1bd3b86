// The logo texture "mark": the window icon with premultiplied alpha, as the
// title bar paints it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/shell.h"

namespace zv::gui {

// Straight RGBA pixels to premultiplied ones: alpha 0 becomes transparent
// black, alpha 255 stays, otherwise each colour channel c becomes c × a / 255
// rounded to the nearest integer; alpha stays.
std::vector<uint8_t> premultiplied_rgba(std::span<const uint8_t> straight);

// The window icon's 128 × 128 pixels, premultiplied.
std::vector<uint8_t> mark_rgba();

// Uploads "mark" (linear filtering, clamped edges, no mipmaps); an empty
// texture when the renderer refuses it.
Texture upload_mark(Toolkit& toolkit);

}  // namespace zv::gui
