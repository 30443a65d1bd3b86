#include "engine/report.h"

#include <charconv>
#include <cmath>

#include "text/language.h"

namespace zv {

namespace {

std::string with_product(std::string_view pattern, ProductFamily family) {
  std::string text(pattern);
  if (size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, product_word(family));
  return text;
}

std::string fixed(double value, int decimals) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::string_view product_word(ProductFamily family) {
  switch (family) {
    case ProductFamily::Visio: return "Visio";
    case ProductFamily::Project: return "Project";
    default: return "Office";
  }
}

std::string step_title(StepId step, ProductFamily family) {
  const bool everything = family == ProductFamily::Everything;
  switch (step) {
    case StepId::CloseProgramsAndServices:
      return everything ? std::string(tr("Закрити програми й служби", "Close programs and services"))
                        : with_product(tr("Закрити {}", "Close {}"), family);
    case StepId::StandardUninstall:
      return with_product(tr("Штатне видалення {}", "Standard uninstall of {}"), family);
    case StepId::ScheduledTasks: return std::string(tr("Заплановані завдання", "Scheduled tasks"));
    case StepId::KeysAndLicences: return std::string(tr("Ключі та ліцензії", "Keys and licences"));
    case StepId::OfficeFolders: return std::string(tr("Теки Office", "Office folders"));
    case StepId::OfficeRegistry: return std::string(tr("Реєстр Office", "Office registry"));
    case StepId::ListOfPrograms: return std::string(tr("Список програм", "List of programs"));
    case StepId::FileAssociations: return std::string(tr("Прив'язки файлів", "File associations"));
    case StepId::Shortcuts: return std::string(tr("Ярлики", "Shortcuts"));
    case StepId::WindowsInstaller: return std::string(tr("Установник Windows", "Windows Installer"));
    case StepId::ProductSettings: return with_product(tr("Налаштування {}", "{} settings"), family);
    case StepId::IconCache: return std::string(tr("Кеш значків", "Icon cache"));
  }
  return {};
}

std::string build_report(std::string_view windows_label, ProductFamily family, bool dry_run,
                         const std::vector<std::string>& titles, const std::vector<StepOutcome>& outcomes) {
  constexpr std::string_view eol = "\r\n";
  std::string out = "Zarvelin 2.0.0 \xC2\xB7 ";
  out += windows_label;
  out += eol;
  switch (family) {
    case ProductFamily::Office:
    case ProductFamily::Visio:
    case ProductFamily::Project: out += product_word(family); break;
    default: out += tr("Усе разом", "Everything"); break;
  }
  out += eol;
  out += dry_run ? tr("Перевірка: нічого не видалено, нижче — що буде видалено.",
                      "Check only: nothing was removed; below is what would be.")
                 : tr("Видалення.", "Removal.");
  out += eol;
  const std::string_view kept = tr("зберігається: ", "kept: ");
  for (size_t i = 0; i < titles.size() && i < outcomes.size(); ++i) {
    out += "\r\n== ";
    out += titles[i];
    out += " ==\r\n";
    if (!outcomes[i]) {
      out += "  ";
      out += tr("не виконувалося", "not run");
      out += eol;
      continue;
    }
    if (outcomes[i]->items.empty()) {
      out += "  ";
      out += tr("нічого не знайдено", "nothing found");
      out += eol;
      continue;
    }
    for (const ReportItem& item : outcomes[i]->items) {
      out += "  ";
      if (item.kind == ItemKind::Kept) out += kept;
      if (item.kind == ItemKind::Failed) out += "[!] ";
      if (!item.label.empty()) {
        out += item.label;
        out += ": ";
      }
      out += item.text;
      out += eol;
    }
  }
  return out;
}

std::string format_size(uint64_t bytes) {
  const double count = static_cast<double>(bytes);
  double value = count * 0x1p-10;
  bool english = current_language() == Language::English;
  std::string_view unit = english ? "KB" : "КБ";
  if (count * 0x1p-30 >= 1.0) {
    value = count * 0x1p-30;
    unit = english ? "GB" : "ГБ";
  } else if (count * 0x1p-20 >= 1.0) {
    value = count * 0x1p-20;
    unit = english ? "MB" : "МБ";
  }
  const bool whole = value >= 100.0 || value - std::trunc(value) < 0.05;
  std::string number = fixed(value, whole ? 0 : 1);
  if (!english) {
    for (char& c : number) {
      if (c == '.') c = ',';
    }
  }
  return number + " " + std::string(unit);
}

}  // namespace zv
