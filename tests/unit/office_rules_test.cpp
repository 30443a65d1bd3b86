#include <gtest/gtest.h>

#include "office/rules.h"

namespace zv {
namespace {

using Opt = std::optional<std::string>;

TEST(OfficeRules, ExeFromCommand) {
  const std::vector<std::pair<std::string, Opt>> cases = {
      {"\"C:\\Program Files\\X\\setup.exe\" /uninstall", "C:\\Program Files\\X\\setup.exe"},
      {"\"\"C:\\x.exe\"", std::nullopt},
      {"\"C:\\a b\\c.exe /x", "C:\\a b\\c.exe /x"},
      {"MsiExec.exe /X{90160000-0011-0000-0000-0000000FF1CE}", "MsiExec.exe"},
      {"C:\\my.exeter\\run.exe", "C:\\my.exe"},
      {"rundll32 x", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"  C:\\Tools\\RUN.EXE  /q ", "C:\\Tools\\RUN.EXE"},
      // U+212A KELVIN SIGN lower-cases to a one-byte "k": the slice must still
      // end right after ".exe" of the original text.
      {"C:\\\xE2\x84\xAA\xE2\x84\xAA\\setup.exe /x", "C:\\\xE2\x84\xAA\xE2\x84\xAA\\setup.exe"},
      // U+0130 lower-cases to two characters; positions after it still map.
      {"C:\\\xC4\xB0X\\a.EXE", "C:\\\xC4\xB0X\\a.EXE"},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(exe_from_command(command), expected) << command;
}

TEST(OfficeRules, GuidForms) {
  EXPECT_EQ(guid_group2("{90160000-008C-0000-0000-0000000FF1CE}"), "008c");
  EXPECT_EQ(guid_group2("}{a-B-c}}"), "b");
  EXPECT_EQ(guid_group2("abc"), std::nullopt);
  EXPECT_EQ(packed_to_guid("00006109110000000000000000F01FEC"), "{90160000-0011-0000-0000-0000000FF1CE}");
  EXPECT_EQ(packed_to_guid(std::string(31, '0')), std::nullopt);
  EXPECT_EQ(packed_to_guid(std::string(33, '0')), std::nullopt);
  EXPECT_EQ(packed_to_guid("0000610911000000000000000\xC3\xA9" "F01FE"), std::nullopt);
  EXPECT_EQ(packed_to_guid("zyxwvutsrqponmlkjihgfedcbazyxwvu"), "{STUVWXYZ-OPQR-KLMN-IJGH-EFCDABYZWXUV}");
  EXPECT_EQ(swap_char_pairs("abcde"), "badce");
  EXPECT_TRUE(is_office_guid("{90160000-0011-0000-0000-0000000ff1ce}"));
  EXPECT_FALSE(is_office_guid("{90160000-0011-0000-0000-0000000FF1CE}x"));
  EXPECT_FALSE(is_office_guid("x90160000-0011-0000-0000-0000000FF1CE}"));
}

TEST(OfficeRules, ParseProductsToRemove) {
  using P = std::optional<ProductToRemove>;
  const std::vector<std::pair<std::string, P>> cases = {
      {"\"C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe\" scenario=install "
       "scenariosubtype=ARP sourcetype=None productstoremove=O365ProPlusRetail.16_en-us_x-none culture=en-us",
       ProductToRemove{"O365ProPlusRetail", "en-us"}},
      {"x ProductsToRemove=   VisioProRetail.16", ProductToRemove{"VisioProRetail", ""}},
      {"productstoremove=.16_en-us", std::nullopt},
      {"productstoremove=O365ProPlusRetail", std::nullopt},
      {"productstoremove=O365-Pro.16_en-us", std::nullopt},
      {"productstoremove=", std::nullopt},
      {"productstoremove=\xE2\x80\x83ProjectProRetail.16_uk-ua_x-none", ProductToRemove{"ProjectProRetail", "uk-ua"}},
      {"\xE2\x84\xAA productstoremove=A.1_b", ProductToRemove{"A", "b"}},
      {"no such option", std::nullopt},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(parse_productstoremove(command), expected) << command;
}

TEST(OfficeRules, OfficeEntries) {
  struct Case {
    const char* display;
    const char* subkey;
    bool office;
  };
  const std::vector<Case> cases = {
      {"", "{90160000-0011-0000-0000-0000000FF1CE}", true},
      {"Microsoft Teams", "Teams", false},
      {"Something", "O365ProPlusRetail - en-us", true},
      {"", "x-clicktorun-y", true},
      {"Microsoft 365 Apps for enterprise - uk-ua", "O365ProPlusRetail - uk-ua", true},
      {"OFFICE PROFESSIONAL PLUS", "{ABC}", true},
      {"Пакет Office професійний", "{ABC}", true},
      {"OpenOffice 4.1.14", "{D1F1E5B9-...}", false},
      {"LibreOffice 7.5", "{X}", false},
      {"WPS Office", "Kingsoft Office", false},
      {"", "{90160000-0011-0000-0000-0000000FF1CE}-extra}0000000FF1CE}", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_office_entry(c.display, c.subkey), c.office) << c.display << c.subkey;
}

// The key-name marks, with the same full lower-casing as every other text
// rule: U+212A KELVIN SIGN lower-cases to "k".
TEST(OfficeRules, OfficeKeyNames) {
  struct Case {
    const char* subkey;
    bool marked;
  };
  const std::vector<Case> cases = {
      {"O365ProPlusRetail - en-us", true},
      {"FabrikamO365Backup", true},
      {"Vendor ProPlusRetail Templates", true},
      {"ContosoClickToRunHelper", true},
      {"ContosoClic\u212AToRunKelvin", true},
      {"{90160000-0011-0000-0000-0000000ff1ce}", true},
      {"Office16.PROPLUS", false},
      {"Click-to-Run", false},
      {"{90160000-0011-0000-0000-0000000FF1CE}x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_office_key_name(c.subkey), c.marked) << c.subkey;
    EXPECT_EQ(is_office_entry("", c.subkey), c.marked) << c.subkey;
  }
}

TEST(OfficeRules, MicrosoftAsTheFirstWordOfThePublisher) {
  struct Case {
    const char* publisher;
    bool microsoft;
  };
  const std::vector<Case> cases = {
      {"Microsoft Corporation", true},
      {"Microsoft", true},
      {"  microsoft corp.", true},
      {"MICROSOFT, Inc.", true},
      {"Microsoft\u00A0Corporation", true},
      {"Microsoft\tCorporation", true},
      {"Microsoftware Solutions GmbH", false},
      {"MicrosoftOfficeTools Ltd", false},
      {"Microsoft-Partner GmbH", false},
      {"Contoso (a Microsoft partner)", false},
      {"Microsof", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_microsoft_publisher(c.publisher), c.microsoft) << c.publisher;
}

// A publisher decides when there is one; the key name only without one.
TEST(OfficeRules, MicrosoftRegistrations) {
  struct Case {
    const char* subkey;
    const char* publisher;
    bool microsoft;
  };
  const std::vector<Case> cases = {
      {"O365ProPlusRetail - en-us", "Microsoft Corporation", true},
      {"O365ProPlusRetail - en-us", "", true},
      {"O365ProPlusRetail - en-us", "   ", true},
      {"Office16.PROPLUS", "Microsoft Corporation", true},
      {"Office16.PROPLUS", "", false},
      {"FabrikamO365Backup", "Fabrikam, Inc.", false},
      {"ContosoClickToRunHelper", "Contoso Ltd.", false},
      {"ContosoClic\u212AToRunKelvin", "Contoso Ltd.", false},
      {"ContosoClic\u212AToRunKelvin", "", true},
      {"Vendor ProPlusRetail Templates", "Vendor Software", false},
      {"{90160000-0011-0000-0000-0000000FF1CE}", "Microsoftware Solutions GmbH", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_microsoft_registration(c.subkey, c.publisher), c.microsoft) << c.subkey << " / " << c.publisher;
  }
}

TEST(OfficeRules, ClickToRunComponents) {
  EXPECT_TRUE(is_click_to_run_component("{X}", "Microsoft Office Click-to-Run Extensibility Component"));
  EXPECT_TRUE(is_click_to_run_component("{90160000-008C-0000-0000-0000000FF1CE}", ""));
  EXPECT_TRUE(is_click_to_run_component("{90160000-00DD-0000-1000-0000000FF1CE}", "Office 16 Click-to-Run Licensing"));
  EXPECT_FALSE(is_click_to_run_component("{90160000-0011-0000-0000-0000000FF1CE}", ""));
  EXPECT_FALSE(is_click_to_run_component("{90160000-008C-0000-0000-0000000FF1CE}}", ""));  // 39 bytes
}

TEST(OfficeRules, FamilyOf) {
  struct Case {
    const char* subkey;
    const char* display;
    ProductFamily family;
  };
  const std::vector<Case> cases = {
      {"{X}", "Microsoft Visio Professional 2016", ProductFamily::Visio},
      {"{X}", "Microsoft Project and Visio Viewer", ProductFamily::Visio},
      {"ProjectProRetail - en-us", "Microsoft Project - en-us", ProductFamily::Project},
      {"{90160000-0051-0000-0000-0000000FF1CE}", "", ProductFamily::Visio},
      {"{90160000-003B-0000-0000-0000000FF1CE}", "", ProductFamily::Project},
      {"{90160000-00B4-0409-0000-0000000FF1CE}", "", ProductFamily::Project},
      {"{90160000-0011-0000-0000-0000000FF1CE}", "Microsoft Office Professional Plus 2016", ProductFamily::Office},
      {"VisProRetail", "", ProductFamily::Visio},
      {"{90160000-0051-0000-0000-0000000FF1CE}x", "", ProductFamily::Office},
  };
  for (const auto& c : cases) EXPECT_EQ(family_of(c.subkey, c.display), c.family) << c.subkey << " " << c.display;
}

TEST(OfficeRules, PathsContainmentAndNames) {
  EXPECT_TRUE(is_office_path("C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE"));
  EXPECT_TRUE(is_office_path("C:\\PROGRAM FILES\\COMMON FILES\\MICROSOFT SHARED\\CLICKTORUN\\x.exe"));
  EXPECT_TRUE(is_office_path("C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\OFFICE16\\MSO.DLL"));
  EXPECT_FALSE(is_office_path("C:\\Program Files\\OpenOffice 4\\program\\soffice.exe"));
  EXPECT_FALSE(is_office_path("C:\\Microsoft Shared\\Offline16"));
  EXPECT_TRUE(contains_ci("ОФІС Word", "офіс"));
  EXPECT_TRUE(contains_ci("anything", ""));
  EXPECT_FALSE(contains_ci("", "x"));
  EXPECT_EQ(app_name("winword"), "Word");
  EXPECT_EQ(app_name("lync"), "Skype for Business");
  EXPECT_EQ(app_name("onenotem"), std::nullopt);
  EXPECT_EQ(app_name("WINWORD"), std::nullopt);
  EXPECT_EQ(family_executables(ProductFamily::Office).size(), 11u);
  EXPECT_EQ(family_executables(ProductFamily::Office).front(), "winword");
  EXPECT_EQ(family_executables(ProductFamily::Project).front(), "winproj");
  EXPECT_TRUE(family_executables(ProductFamily::Everything).empty());
}

}  // namespace
}  // namespace zv
