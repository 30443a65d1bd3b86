#include "gui/fonts.h"

#include <algorithm>

#include "os/files.h"
#include "os/sys_environment.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv::gui {

namespace {

// A font file is a few megabytes at most (the symbol face is the largest);
// anything far bigger under a font's name is no font of ours.
constexpr uint64_t kMaxFontFileBytes = 64ull << 20;

constexpr std::string_view kRegularFiles[] = {"segoeui.ttf", "tahoma.ttf", "arial.ttf"};
constexpr std::string_view kSemiFiles[] = {"seguisb.ttf", "segoeuib.ttf", "tahomabd.ttf", "arialbd.ttf"};
constexpr std::string_view kBoldFiles[] = {"segoeuib.ttf", "tahomabd.ttf", "arialbd.ttf"};
constexpr std::string_view kSymbolFiles[] = {"seguisym.ttf"};

}  // namespace

std::string fonts_folder() {
  const std::optional<sys::Wide> root = sys::get_environment_variable(u"SystemRoot");
  if (root) {
    if (std::optional<std::string> folder = winpath::join(wtf8_from_wide(*root), "Fonts")) return *folder;
  }
  return "C:\\Windows\\Fonts";
}

bool load_font_family(std::string_view folder, FontDefinitions& definitions, std::string_view name,
                      std::span<const std::string_view> candidates) {
  for (std::string_view file : candidates) {
    const std::optional<std::string> path = winpath::join(folder, file);
    if (!path) return false;  // no folder: nothing is read against the current directory
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(*path, kMaxFontFileBytes);
    // A file that holds no font the toolkit can bake (cut off, or something
    // else under a font's name) is as unreadable as a missing one.
    if (!bytes || !font_data_usable(*bytes)) continue;
    auto same_name = [&](const FontDefinitions::Data& d) { return d.name == name; };
    definitions.fonts.erase(std::remove_if(definitions.fonts.begin(), definitions.fonts.end(), same_name),
                            definitions.fonts.end());
    definitions.fonts.push_back({std::string(name), std::move(*bytes)});
    return true;
  }
  return false;
}

std::vector<std::string> font_family_list(std::string_view own, bool own_loaded, bool symbols_loaded) {
  std::vector<std::string> list{own_loaded ? std::string(own) : std::string("regular")};
  if (symbols_loaded) list.emplace_back("symbols");
  return list;
}

std::variant<FontDefinitions, std::string> load_program_fonts() {
  const std::string folder = fonts_folder();
  FontDefinitions definitions;
  if (!load_font_family(folder, definitions, "regular", kRegularFiles)) return std::string(kNoRegularFontText);
  const bool semi = load_font_family(folder, definitions, "semi", kSemiFiles);
  const bool bold = load_font_family(folder, definitions, "bold", kBoldFiles);
  const bool symbols = load_font_family(folder, definitions, "symbols", kSymbolFiles);
  definitions.proportional = font_family_list("regular", true, symbols);
  definitions.monospace = font_family_list("regular", true, symbols);
  definitions.semi = font_family_list("semi", semi, symbols);
  definitions.bold = font_family_list("bold", bold, symbols);
  return definitions;
}

std::optional<std::string> install_program_fonts(Toolkit& toolkit) {
  std::variant<FontDefinitions, std::string> fonts = load_program_fonts();
  if (std::string* error = std::get_if<std::string>(&fonts)) return std::move(*error);
  toolkit.install_fonts(std::move(std::get<FontDefinitions>(fonts)));
  return std::nullopt;
}

}  // namespace zv::gui
