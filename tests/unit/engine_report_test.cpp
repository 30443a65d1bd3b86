#include <gtest/gtest.h>

#include "engine/report.h"
#include "text/language.h"

namespace zv {
namespace {

class LanguageGuard {
 public:
  explicit LanguageGuard(Language lang) { set_language(lang); }
  ~LanguageGuard() { set_language(Language::English); }
};

TEST(FormatSize, Table) {
  const double gib = 1073741824.0;
  const double mib = 1048576.0;
  struct Case {
    uint64_t bytes;
    const char* english;
    const char* ukrainian;
  };
  const std::vector<Case> cases = {
      {0, "0 KB", "0 КБ"},
      {1, "0 KB", "0 КБ"},
      {512, "0.5 KB", "0,5 КБ"},
      {1023, "1.0 KB", "1,0 КБ"},
      {1024, "1 KB", "1 КБ"},
      {1536, "1.5 KB", "1,5 КБ"},
      {1048575, "1024 KB", "1024 КБ"},
      {1048576, "1 MB", "1 МБ"},
      {static_cast<uint64_t>(99.96 * mib), "100.0 MB", "100,0 МБ"},
      {static_cast<uint64_t>(100.5 * mib), "100 MB", "100 МБ"},
      {static_cast<uint64_t>(1.25 * mib), "1.2 MB", "1,2 МБ"},
      {1073741824, "1 GB", "1 ГБ"},
      {static_cast<uint64_t>(1.04 * gib), "1 GB", "1 ГБ"},
      {static_cast<uint64_t>(2.75 * gib), "2.8 GB", "2,8 ГБ"},
      {UINT64_MAX, "17179869184 GB", "17179869184 ГБ"},
  };
  for (const auto& c : cases) {
    {
      LanguageGuard lang(Language::English);
      EXPECT_EQ(format_size(c.bytes), c.english) << c.bytes;
    }
    LanguageGuard lang(Language::Ukrainian);
    EXPECT_EQ(format_size(c.bytes), c.ukrainian) << c.bytes;
  }
}

TEST(StepTitle, BothLanguagesAndProductWords) {
  LanguageGuard lang(Language::English);
  EXPECT_EQ(step_title(StepId::CloseProgramsAndServices, ProductFamily::Everything), "Close programs and services");
  EXPECT_EQ(step_title(StepId::CloseProgramsAndServices, ProductFamily::Visio), "Close Visio");
  EXPECT_EQ(step_title(StepId::StandardUninstall, ProductFamily::Project), "Standard uninstall of Project");
  EXPECT_EQ(step_title(StepId::StandardUninstall, ProductFamily::Everything), "Standard uninstall of Office");
  EXPECT_EQ(step_title(StepId::ProductSettings, ProductFamily::Everything), "Office settings");
  EXPECT_EQ(step_title(StepId::ProductSettings, ProductFamily::Visio), "Visio settings");
  EXPECT_EQ(step_title(StepId::FileAssociations, ProductFamily::Office), "File associations");
  set_language(Language::Ukrainian);
  EXPECT_EQ(step_title(StepId::CloseProgramsAndServices, ProductFamily::Everything), "Закрити програми й служби");
  EXPECT_EQ(step_title(StepId::CloseProgramsAndServices, ProductFamily::Office), "Закрити Office");
  EXPECT_EQ(step_title(StepId::StandardUninstall, ProductFamily::Visio), "Штатне видалення Visio");
  EXPECT_EQ(step_title(StepId::ProductSettings, ProductFamily::Project), "Налаштування Project");
  EXPECT_EQ(step_title(StepId::FileAssociations, ProductFamily::Office), "Прив'язки файлів");
  EXPECT_EQ(step_title(StepId::IconCache, ProductFamily::Everything), "Кеш значків");
}

TEST(BuildReport, WholeTextOfEveryItemForm) {
  LanguageGuard lang(Language::English);
  StepItems items;
  items.items = {
      {"C:\\Program Files\\Microsoft Office (1.5 GB)", "folder", ItemKind::Normal},
      {"HKCU\\Software\\Microsoft\\Office\\16.0\\Word\\Addins", "add-ins", ItemKind::Kept},
      {"HKLM\\SOFTWARE\\X — Access is denied. (os error 5)", "key", ItemKind::Failed},
      {"looked at again after the standard uninstall", "", ItemKind::Note},
      {"no label", "", ItemKind::Kept},
  };
  items.removed_bytes = 12345;  // never shown
  const std::string report = build_report("Windows 11 23H2 (22631)", ProductFamily::Everything, true,
                                          {"Close programs and services", "Scheduled tasks", "Office folders"},
                                          {StepItems{}, std::nullopt, items});
  EXPECT_EQ(report,
            "Zarvelin 2.0.0 \xC2\xB7 Windows 11 23H2 (22631)\r\n"
            "Everything\r\n"
            "Check only: nothing was removed; below is what would be.\r\n"
            "\r\n== Close programs and services ==\r\n"
            "  nothing found\r\n"
            "\r\n== Scheduled tasks ==\r\n"
            "  not run\r\n"
            "\r\n== Office folders ==\r\n"
            "  folder: C:\\Program Files\\Microsoft Office (1.5 GB)\r\n"
            "  kept: add-ins: HKCU\\Software\\Microsoft\\Office\\16.0\\Word\\Addins\r\n"
            "  [!] key: HKLM\\SOFTWARE\\X — Access is denied. (os error 5)\r\n"
            "  looked at again after the standard uninstall\r\n"
            "  kept: no label\r\n");
}

TEST(BuildReport, UkrainianHeadingsAndShorterList) {
  LanguageGuard lang(Language::Ukrainian);
  const std::string report = build_report("Windows (0)", ProductFamily::Visio, false, {"Закрити Visio", "Ярлики"},
                                          {std::nullopt});
  EXPECT_EQ(report,
            "Zarvelin 2.0.0 \xC2\xB7 Windows (0)\r\n"
            "Visio\r\n"
            "Видалення.\r\n"
            "\r\n== Закрити Visio ==\r\n"
            "  не виконувалося\r\n");
  EXPECT_EQ(build_report("W", ProductFamily::Everything, true, {}, {StepItems{}}),
            "Zarvelin 2.0.0 \xC2\xB7 W\r\nУсе разом\r\n"
            "Перевірка: нічого не видалено, нижче — що буде видалено.\r\n");
  StepItems kept;
  kept.items = {{"x", "", ItemKind::Kept}};
  EXPECT_TRUE(build_report("W", ProductFamily::Project, true, {"T"}, {kept}).ends_with("  зберігається: x\r\n"));
}

}  // namespace
}  // namespace zv
