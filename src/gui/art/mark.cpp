#include "gui/art/mark.h"

#include "gui/art/window_icon.h"

namespace zv::gui {

namespace {
constexpr int kMarkSize = 128;

// c × a / 255 rounded, exactly, without a division.
uint8_t scaled(uint8_t c, uint8_t a) {
  const uint32_t t = uint32_t{c} * a + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}
}  // namespace

std::vector<uint8_t> premultiplied_rgba(std::span<const uint8_t> straight) {
  std::vector<uint8_t> out(straight.begin(), straight.end());
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    const uint8_t a = out[i + 3];
    if (a == 255) continue;
    for (size_t k = 0; k < 3; ++k) out[i + k] = a == 0 ? 0 : scaled(out[i + k], a);
  }
  return out;
}

std::vector<uint8_t> mark_rgba() { return premultiplied_rgba(window_icon_rgba()); }

Texture upload_mark(Toolkit& toolkit) { return toolkit.upload_texture("mark", kMarkSize, kMarkSize, mark_rgba()); }

}  // namespace zv::gui
