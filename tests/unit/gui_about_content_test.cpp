// What the About view tells: the licence in both languages and the notices
// of the linked components, as the build embedded them.
#include <gtest/gtest.h>

#include <string>

#include "gui/about/content.h"
#include "text/utf.h"

namespace zv::gui::about {
namespace {

// Valid UTF-8 converts to UTF-16 and back unchanged.
bool is_valid_utf8(std::string_view text) {
  const std::optional<std::string> back = utf8_from_wide_strict(wide_from_wtf8(text));
  return back && *back == text;
}

TEST(AboutContent, TheLicenceIsThereInBothLanguagesAsPlainUtf8) {
  const std::string_view en = licence_text(Language::English);
  const std::string_view uk = licence_text(Language::Ukrainian);
  for (std::string_view text : {en, uk}) {
    ASSERT_GT(text.size(), 1000u);
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark in an embedded text";
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
    EXPECT_EQ(text.find('\0'), std::string_view::npos);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_NE(text.find("Halvenmark"), std::string_view::npos);
  }
  EXPECT_NE(en.find("without warranty"), std::string_view::npos);
  EXPECT_NE(uk.find("без будь-яких гарантій"), std::string_view::npos);
}

TEST(AboutContent, TheNoticesCoverEveryLinkedComponentWithItsLicence) {
  const std::string_view notices = notices_text();
  for (std::string_view expected : {
           "== Dear ImGui 1.86",
           "Omar Cornut",
           "Permission is hereby granted, free of charge",  // Dear ImGui's MIT licence
           "== MinGW-w64 runtime",
           "winpthreads",
           "== GCC runtime libraries",
           "GCC RUNTIME LIBRARY EXCEPTION",
       }) {
    EXPECT_NE(notices.find(expected), std::string_view::npos) << expected;
  }
  EXPECT_TRUE(is_valid_utf8(notices));
}

TEST(AboutContent, TheLicenceCardsHaveBothLanguagesAndAnIllustration) {
  for (const LicenceCard& card : licence_cards()) {
    EXPECT_FALSE(card.title_uk.empty());
    EXPECT_FALSE(card.title_en.empty());
    EXPECT_FALSE(card.body_uk.empty());
    EXPECT_FALSE(card.body_en.empty());
    EXPECT_NE(card.title_uk, card.title_en);
    EXPECT_LE(card.illustration, 10);
  }
}

}  // namespace
}  // namespace zv::gui::about
