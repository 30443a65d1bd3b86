// What the About view tells: who makes the program and where to reach them,
// the licence (its three cards and its full text in both languages), and the
// notices of the components the program is built from.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/language.h"

namespace zv::gui::about {

// -- settings: the maker and the addresses, in one place ---------------------
// The addresses are placeholders under the reserved .example domain until the
// publisher's real ones are known.
inline constexpr std::string_view kDeveloper = "Halvenmark";
inline constexpr std::string_view kPublisher = "Halvenmark";
inline constexpr std::string_view kPublisherSite = "https://halvenmark.example/";
inline constexpr std::string_view kContactAddress = "zarvelin@halvenmark.example";
inline constexpr std::string_view kContactLink = "mailto:zarvelin@halvenmark.example";
inline constexpr std::string_view kProgramPageShort = "halvenmark.example/zarvelin";
inline constexpr std::string_view kProgramPageEnglish = "https://halvenmark.example/en/zarvelin/";
inline constexpr std::string_view kProgramPageUkrainian = "https://halvenmark.example/uk/zarvelin/";
// The footer's ownership line.
inline constexpr std::string_view kOwnership = "© 2026 Halvenmark";

// The names on the component cards: the window toolkit, the drawing library,
// the interface to Windows and the registry interface.
inline constexpr std::string_view kWindowToolkit = "Dear ImGui";
inline constexpr std::string_view kDrawing = "Direct3D 12";
inline constexpr std::string_view kWindowsAccess = "Win32 API";
inline constexpr std::string_view kRegistry = "Windows registry API";

// -- the licence -----------------------------------------------------------------

// One wide card of the Licence tab: its title, its body and its illustration
// (an IllustrationKind value).
struct LicenceCard {
  std::string_view title_uk, title_en;
  std::string_view body_uk, body_en;
  uint8_t illustration;
};
const std::array<LicenceCard, 3>& licence_cards();

// The full licence in a language (UTF-8, LF line ends).
std::string_view licence_text(Language language);

// The licences of the components linked into the program, one text for both
// languages, made at build time from the copyright files of the packages the
// build uses.
std::string_view notices_text();

}  // namespace zv::gui::about
