// The product survey: which of Office, Visio and Project are installed, how,
// in which version and bitness, with which programs, and through which
// uninstall entries they can be removed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "office/product.h"
#include "office/entries.h"
#include "os/machine.h"

namespace zv {

struct ProductRecord {
  std::string label;
  std::string version;
  std::vector<UninstallEntry> entries;
  std::vector<std::string> apps;
  bool click_to_run = false;
  uint8_t bitness = 0;  // 32, 64, or 0 when unreadable
  bool operator==(const ProductRecord&) const = default;
};

struct SurveyResult {
  std::array<std::optional<ProductRecord>, 3> records;  // Office, Visio, Project
  // Every Office-like uninstall entry as the survey listed them, so that a
  // dry run right after the survey, which changes nothing, need not list the
  // roots again; absent in a survey not read from the machine.
  std::optional<std::vector<UninstallEntry>> listed_entries;

  const std::optional<ProductRecord>& record(ProductFamily family) const {
    static const std::optional<ProductRecord> kNone;
    return family_index(family) < records.size() ? records[family_index(family)] : kNone;
  }
};

struct FoundExecutable {
  std::string stem;
  std::string path;
  bool operator==(const FoundExecutable&) const = default;
};

SurveyResult survey_products(const MachineContext& ctx);

std::vector<FoundExecutable> find_family_executables(std::span<const std::string_view> stems,
                                                     const std::vector<std::string>& folders);

inline ProductRecord copy_product_record(const ProductRecord& record) { return record; }

// The survey's pieces that stand on their own.
std::string product_label(std::string_view display_name_or_subkey);
// 32 or 64 from the machine field of a program file's header; 0 when unreadable.
uint8_t program_bitness(std::string_view path);
// Windows path order: component by component, each compared exactly, drive
// letters without regard to case, trailing separators ignored.
bool path_less(std::string_view a, std::string_view b);
bool path_same(std::string_view a, std::string_view b);

}  // namespace zv
