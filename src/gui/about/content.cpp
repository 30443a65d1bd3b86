#include "gui/about/content.h"

namespace zv::gui::about {

namespace {
#include "licence_en.inc"
#include "licence_uk.inc"
#include "notices.inc"

std::string_view view(const unsigned char* bytes, size_t size) {
  return {reinterpret_cast<const char*>(bytes), size};
}

// Illustration kinds of the cards: Buildings, Documents, Parcel.
constexpr std::array<LicenceCard, 3> kLicenceCards{{
    {"Безкоштовно для будь-якої мети", "Free for any use",
     "Удома, на роботі, у школі чи в організації — без оплати й без реєстрації.",
     "At home, at work, at school or in any organisation — no payment, no registration.", 6},
    {"Можна копіювати й ділитися", "Copy and share it",
     "Передавайте програму будь-кому, але лише незміненим файлом і без плати за неї.",
     "Pass the program on to anyone, as the unchanged file and without a fee for it.", 7},
    {"Без гарантій", "No warranty",
     "Програму надано «як є»: перш ніж видаляти, збережіть резервну копію документів.",
     "The program comes as it is: back up your documents before you remove anything.", 8},
}};
}  // namespace

const std::array<LicenceCard, 3>& licence_cards() { return kLicenceCards; }

std::string_view licence_text(Language language) {
  return language == Language::Ukrainian ? view(kLicenceUk, sizeof kLicenceUk)
                                         : view(kLicenceEn, sizeof kLicenceEn);
}

std::string_view notices_text() { return view(kNoticesBytes, sizeof kNoticesBytes); }

}  // namespace zv::gui::about
