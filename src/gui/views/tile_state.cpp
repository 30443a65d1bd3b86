#include "engine/report.h"
#include "gui/views/tiles.h"
#include "text/language.h"
#include "text/trim.h"

namespace zv::gui {

namespace {

TileState from_preview(const std::optional<CheckResult>& preview) {
  if (!preview) return TileState::Checking;
  return normal_item_count(*preview) > 0 ? TileState::Leftovers : TileState::Nothing;
}

}  // namespace

TileState tile_state(const std::optional<SurveyResult>& survey, const Previews& previews, ProductFamily family) {
  if (family == ProductFamily::Everything) {
    if (survey) {
      for (const std::optional<ProductRecord>& record : survey->records) {
        if (record) return TileState::Installed;
      }
    }
    return from_preview(previews[3]);
  }
  if (!survey) return TileState::Checking;
  if (survey->record(family)) return TileState::Installed;
  return from_preview(previews[tile_slot(family)]);
}

uint64_t normal_item_count(const CheckResult& preview) {
  uint64_t n = 0;
  for (const StepItems& step : preview.step_items) {
    for (const ReportItem& item : step.items) n += item.kind == ItemKind::Normal;
  }
  return n;
}

std::string_view count_word(uint64_t n) {
  if (current_language() == Language::English) return n == 1 ? "item" : "items";
  const uint64_t units = n % 10, hundreds = n % 100;
  if (units == 1 && hundreds != 11) return "запис";
  if (units >= 2 && units <= 4 && (hundreds < 12 || hundreds > 14)) return "записи";
  return "записів";
}

std::string_view target_name(ProductFamily family) {
  switch (family) {
    case ProductFamily::Office: return "Office";
    case ProductFamily::Visio: return "Visio";
    case ProductFamily::Project: return "Project";
    case ProductFamily::Everything: break;
  }
  return tr("Усе разом", "Everything");
}

std::string tile_label(std::string_view label) {
  for (std::string_view word : {"Office", "Visio", "Project"}) {
    if (label.starts_with(word)) {
      label.remove_prefix(word.size());
      break;
    }
  }
  return std::string(trim_white_space(label));
}

TileTexts tile_texts(const std::optional<SurveyResult>& survey, const Previews& previews, ProductFamily family,
                     TileState state) {
  TileTexts t;
  t.name = std::string(target_name(family));
  const bool everything = family == ProductFamily::Everything;
  const std::optional<CheckResult>& preview = previews[tile_slot(family)];
  switch (state) {
    case TileState::Checking:
      t.status = tr("Перевіряю…", "Checking…");
      break;
    case TileState::Installed:
    case TileState::Leftovers:
      if (everything) {
        t.status = tr("Примусове очищення", "Forced cleanup");
        uint64_t bytes = 0;
        if (preview) {
          for (const StepItems& step : preview->step_items) bytes += step.removed_bytes;
        }
        if (bytes != 0) t.detail = format_size(bytes);
      } else if (state == TileState::Installed) {
        // Installed comes from the survey's record of the family.
        const ProductRecord* record = survey && survey->record(family) ? &*survey->record(family) : nullptr;
        if (record) t.status = tile_label(record->label);
        std::string detail(tr("встановлено", "installed"));
        if (record && record->bitness != 0) {
          detail.append(" · ").append(std::to_string(record->bitness)).append(" ").append(tr("біт", "bit"));
        }
        t.detail = std::move(detail);
        t.dot = TileDot::Green;
      } else {
        const uint64_t n = preview ? normal_item_count(*preview) : 0;
        t.status = tr("Програми вже немає", "The program is gone");
        t.detail = std::string(tr("залишки", "leftovers")) + ": " + std::to_string(n) + " " +
                   std::string(count_word(n));
        t.dot = TileDot::Amber;
      }
      break;
    case TileState::Nothing:
      t.status = everything ? tr("Нічого не знайдено", "Nothing found") : tr("Не встановлено", "Not installed");
      break;
  }
  return t;
}

Rect tile_rect(const Rect& w, int index) {
  const float left = w.left + 20, right = w.left + 312;
  const float y0 = w.top + 84, y1 = w.bottom - 74;
  const float h = (y1 - y0 - 36) / 4;
  const float top = y0 + static_cast<float>(index) * (h + 12);
  return {left, top, right, top + h};
}

}  // namespace zv::gui
