#include "gui/theme.h"

namespace zv::gui {

ImU32 themed(uint32_t light, uint32_t dark) { return rgb(current_theme() == Theme::Dark ? dark : light); }

namespace palette {
ImU32 window_background() { return themed(0xE6EAEE, 0x1F2327); }
ImU32 primary_text() { return themed(0x14171A, 0xEEF1F3); }
ImU32 secondary_text() { return themed(0x4A545D, 0xB3BCC4); }
ImU32 card_fill() { return themed(0xFFFFFF, 0x323840); }
ImU32 base_fill() { return themed(0xF4F6F8, 0x292E33); }
ImU32 hover_fill() { return themed(0xDFE4E8, 0x454C54); }
ImU32 focus_ring() { return themed(0x1D4FA0, 0x9FC2F5); }
ImU32 muted_outline() { return themed(0xA9B3BC, 0x5B646D); }
ImU32 accent_red() { return rgb(0xD7263D); }
ImU32 dark_strip() { return themed(0x14171A, 0x0B0D0F); }
ImU32 strip_text() { return rgb(0xCFD5DA); }
}  // namespace palette

}  // namespace zv::gui
