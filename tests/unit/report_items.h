// Journal items as the engine tests write them, and how GoogleTest prints one.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "engine/run.h"

namespace zv {

inline void PrintTo(const ReportItem& item, std::ostream* os) {
  *os << "{" << static_cast<int>(item.kind) << " \"" << item.label << "\" \"" << item.text << "\"}";
}

namespace testing {

inline ReportItem normal(std::string_view label, std::string text) {
  return {std::move(text), std::string(label), ItemKind::Normal};
}
inline ReportItem failed(std::string_view label, std::string text) {
  return {std::move(text), std::string(label), ItemKind::Failed};
}
inline ReportItem kept(std::string text) { return {std::move(text), "add-ins", ItemKind::Kept}; }

}  // namespace testing
}  // namespace zv
