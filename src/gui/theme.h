// The window's look, light or dark, and the palette its painters use.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace zv::gui {

class Toolkit;
class Ui;

// One process-wide byte (1 = dark), written only by `apply_theme` and read by
// the window's painters on the window thread.
enum class Theme : uint8_t { Light = 0, Dark = 1 };
Theme current_theme();

// The current account's app theme preference: dark when "AppsUseLightTheme"
// is a 4-byte DWORD (either byte order) holding 0; light otherwise.
bool system_prefers_dark();

// Records the theme, writes its visuals into the toolkit's style (Dear
// ImGui's stock dark or light colours with the window's own text, selection,
// field, popup and panel colours) and asks for a repaint, so that the whole
// window shows the new look in the next frame. The first form is for the
// application's creation, the second for a frame.
void apply_theme(Toolkit& toolkit, bool dark);
void apply_theme(Ui& ui, bool dark);
// The visuals alone, written into a style.
void write_theme_style(ImGuiStyle& style, bool dark);

// An opaque colour from #RRGGBB.
constexpr ImU32 rgb(uint32_t rrggbb) {
  return IM_COL32((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF, 0xFF);
}
// The light or the dark member of a pair, by the current theme.
ImU32 themed(uint32_t light, uint32_t dark);

// The palette of the window's own painters.
namespace palette {
ImU32 window_background();
ImU32 primary_text();
ImU32 secondary_text();
ImU32 card_fill();
ImU32 base_fill();
ImU32 hover_fill();
ImU32 focus_ring();
ImU32 muted_outline();
ImU32 accent_red();
ImU32 dark_strip();
ImU32 strip_text();
inline constexpr ImU32 toast_fill = rgb(0x14171A);
inline constexpr ImU32 toast_border = rgb(0x343A40);
inline constexpr ImU32 toast_text = rgb(0xFFFFFF);
inline constexpr ImU32 window_outline = IM_COL32(0, 0, 0, 60);
}  // namespace palette

}  // namespace zv::gui
