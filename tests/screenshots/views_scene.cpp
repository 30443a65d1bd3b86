#include "views_scene.h"

#include <memory>
#include <string>

#include "gui/art/mark.h"
#include "gui/fonts.h"
#include "gui/theme.h"
#include "text/language.h"

namespace zv::screenshots {

void ViewsApp::update(gui::Ui& ui) {
  const gui::Rect w = ui.window_rect();
  ui.painter().AddRectFilled(w.min(), w.max(), gui::palette::window_background());
  if (paint) paint(state, ui);
}

ViewsApp* create_views_app(SceneContext& s) {
  ViewsApp* made = nullptr;
  const bool ok = s.create([&made](gui::Toolkit& toolkit) -> gui::Created {
    if (std::optional<std::string> error = gui::install_program_fonts(toolkit)) return {nullptr, *error};
    gui::apply_theme(toolkit, gui::system_prefers_dark());
    auto app = std::make_unique<ViewsApp>();
    app->state.logo_texture = gui::upload_mark(toolkit);
    made = app.get();
    return {std::move(app), {}};
  });
  return ok ? made : nullptr;
}

gui::CheckResult sample_preview(ProductFamily target, size_t extra_items) {
  using S = StepId;
  const auto normal = [](std::string_view label, std::string text) {
    return ReportItem{std::move(text), std::string(label), ItemKind::Normal};
  };
  gui::CheckResult c;
  c.plan = {S::CloseProgramsAndServices, S::StandardUninstall, S::KeysAndLicences, S::FileAssociations,
            S::Shortcuts,                S::ListOfPrograms,    S::WindowsInstaller, S::ProductSettings};
  if (target == ProductFamily::Everything) {
    c.plan = {S::CloseProgramsAndServices, S::ScheduledTasks, S::KeysAndLicences, S::OfficeFolders,
              S::OfficeRegistry,           S::ListOfPrograms, S::FileAssociations, S::Shortcuts,
              S::WindowsInstaller,         S::IconCache};
  }
  c.step_items.resize(c.plan.size());
  const std::string_view program = tr("програма", "program");
  const std::string_view folder = tr("тека", "folder");
  const std::string_view key = tr("розділ", "key");
  const std::string_view type = tr("тип файлу", "file type");
  const std::string_view command = tr("команда", "command");
  for (size_t i = 0; i < c.plan.size(); ++i) {
    StepItems& items = c.step_items[i];
    switch (c.plan[i]) {
      case S::CloseProgramsAndServices:
        items.items = {normal(program, "winword.exe"), normal(program, "excel.exe")};
        break;
      case S::StandardUninstall:
        items.items = {{std::string(tr("Записи списку програм і Установника Windows перевіряються після штатного видалення",
                                       "Entries of the list of programs and Windows Installer are looked at again "
                                       "after the standard uninstall")),
                        "",
                        ItemKind::Note}};
        break;
      case S::KeysAndLicences:
        items.items = {normal(tr("ключ продукту", "product key"), "Office 16, ProPlus2021VL (…7H2KQ)")};
        break;
      case S::OfficeFolders:
        items.items = {normal(folder, "C:\\Program Files\\Microsoft Office"),
                       normal(folder, "C:\\ProgramData\\Microsoft\\ClickToRun")};
        items.removed_bytes = 2'411'724'800;
        break;
      case S::FileAssociations:
        items.items = {
            normal(type, "Word.Document.12"),
            normal(command, "HKCR\\Word.Document.12\\shell\\Open\\command = \"C:\\Program Files\\Microsoft "
                            "Office\\root\\Office16\\WINWORD.EXE\" /n \"%1\" /o \"%u\""),
            {"HKCR\\.docx\\OpenWithProgids", std::string(key), ItemKind::Kept},
            {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.xlsx\\UserChoice " +
                 std::string(tr("— Доступ заборонено. (os error 5)", "— Access is denied. (os error 5)")),
             std::string(key), ItemKind::Failed},
            normal(type, "Excel.Sheet.12 {00020830-0000-0000-C000-000000000046} %ProgramFiles%"),
        };
        for (size_t k = 0; k < extra_items; ++k) items.items.push_back(normal(type, "Extension.Class." + std::to_string(k)));
        break;
      case S::Shortcuts:
        items.items = {normal(tr("ярлик", "shortcut"),
                              "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Word.lnk")};
        break;
      case S::ListOfPrograms:
        break;
      default:
        items.items = {normal(key, "HKLM\\SOFTWARE\\Microsoft\\Office\\16.0")};
        break;
    }
  }
  return c;
}

}  // namespace zv::screenshots
