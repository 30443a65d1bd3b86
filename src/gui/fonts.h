// The program's fonts: the four families read from the Windows fonts folder
// and the font lists of the toolkit's families. The program installs no
// other fonts; the toolkit's built-in ones are never used.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/shell.h"

namespace zv::gui {

// What the application's creation fails with when no regular face can be
// read (one form in both languages).
inline constexpr std::string_view kNoRegularFontText = "Segoe UI, Tahoma, Arial: ?";

// The Windows fonts folder: %SystemRoot%\Fonts, or C:\Windows\Fonts when the
// variable is unset (or empty, which would make the path relative).
std::string fonts_folder();

// Installs the first candidate file of `folder` that can be read whole and
// holds a font the toolkit can bake as the font data `name` (replacing any
// data of that name) and returns true; false, with the definitions
// unchanged, when none can be read.
bool load_font_family(std::string_view folder, FontDefinitions& definitions, std::string_view name,
                      std::span<const std::string_view> candidates);

// The fonts of one toolkit family: `own` when it was loaded, else "regular";
// then "symbols" when it was loaded.
std::vector<std::string> font_family_list(std::string_view own, bool own_loaded, bool symbols_loaded);

// Reads the four families from the fonts folder and sets the toolkit's
// families: the definitions, or kNoRegularFontText.
std::variant<FontDefinitions, std::string> load_program_fonts();

// load_program_fonts, installed in the toolkit; the error text when there is
// no regular face (nothing is installed then).
std::optional<std::string> install_program_fonts(Toolkit& toolkit);

}  // namespace zv::gui
