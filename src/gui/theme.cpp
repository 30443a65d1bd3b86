#include "gui/theme.h"

#include "gui/shell.h"
#include "gui/toolkit.h"
#include "os/registry.h"
#include "os/sys_registry.h"

namespace zv::gui {

namespace {
// Only the window thread writes and reads it.
Theme g_theme = Theme::Light;

ImVec4 colour(uint32_t rrggbb) { return ImGui::ColorConvertU32ToFloat4(rgb(rrggbb)); }

void set_theme(ImGuiStyle& style, const RepaintHandle& repaint, bool dark) {
  g_theme = dark ? Theme::Dark : Theme::Light;
  write_theme_style(style, dark);
  repaint.repaint();
}
}  // namespace

Theme current_theme() { return g_theme; }

bool system_prefers_dark() {
  // The account the program runs as, not the interactive user whose hive the
  // engine works on: the window follows its own account's preference.
  return read_dword_value(sys::predefined_key(sys::reg::hkey_current_user),
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                          "AppsUseLightTheme") == 0u;
}

void write_theme_style(ImGuiStyle& style, bool dark) {
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  ImVec4* c = style.Colors;
  // Text that brings no colour of its own.
  c[ImGuiCol_Text] = colour(dark ? 0xEEF1F3 : 0x14171A);
  c[ImGuiCol_TextSelectedBg] = colour(0xD7263D);
  // Text fields and other framed controls: the extreme background.
  c[ImGuiCol_FrameBg] = colour(dark ? 0x292E33 : 0xF4F6F8);
  // Tooltips and popups are the toolkit's floating windows.
  c[ImGuiCol_PopupBg] = colour(dark ? 0x323840 : 0xFFFFFF);
  // The root window that fills the client area is the panel.
  c[ImGuiCol_WindowBg] = colour(dark ? 0x1F2327 : 0xE6EAEE);
  // Labels cannot be selected with the mouse: Dear ImGui's labels never can,
  // so there is no setting to turn off.
}

void apply_theme(Toolkit& toolkit, bool dark) { set_theme(toolkit.style(), toolkit.repaint_handle(), dark); }

void apply_theme(Ui& ui, bool dark) { set_theme(ImGui::GetStyle(), ui.repaint_handle(), dark); }

}  // namespace zv::gui
