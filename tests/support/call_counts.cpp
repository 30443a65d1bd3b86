#include "call_counts.h"

#include <cstdio>
#include <string_view>

namespace zv::testing {

namespace {

uint64_t CallKinds::*kind_of(std::string_view name) {
  if (name == "reg_open_key_ex") return &CallKinds::open;
  if (name == "reg_enum_key_ex") return &CallKinds::enum_key;
  if (name == "reg_enum_value") return &CallKinds::enum_value;
  if (name == "reg_query_value_ex") return &CallKinds::query;
  if (name == "reg_set_string_value") return &CallKinds::set;
  if (name == "reg_delete_value" || name == "reg_delete_key_ex" || name == "reg_delete_tree") return &CallKinds::remove;
  if (name == "reg_close_key") return &CallKinds::close;
  if (name == "find_first_file") return &CallKinds::find_first;
  if (name == "find_next_file") return &CallKinds::find_next;
  if (name == "find_close") return &CallKinds::find_close;
  if (name == "get_file_attributes" || name == "get_file_attributes_followed" || name == "get_attribute_tag") {
    return &CallKinds::attributes;
  }
  if (name == "create_shell_link" || name == "create_wbem_locator") return &CallKinds::com_create;
  if (name == "shell_link_load" || name == "shell_link_get_path") return &CallKinds::link;
  return &CallKinds::other;
}

// The columns: heading and kind.
struct Column {
  const char* heading;
  uint64_t CallKinds::*kind;
};
constexpr Column kColumns[] = {
    {"open", &CallKinds::open},          {"enumkey", &CallKinds::enum_key},  {"enumval", &CallKinds::enum_value},
    {"query", &CallKinds::query},        {"set", &CallKinds::set},           {"delete", &CallKinds::remove},
    {"close", &CallKinds::close},        {"find1st", &CallKinds::find_first}, {"findnext", &CallKinds::find_next},
    {"findclose", &CallKinds::find_close}, {"attrib", &CallKinds::attributes}, {"comnew", &CallKinds::com_create},
    {"link", &CallKinds::link},          {"other", &CallKinds::other},
};

std::string cell(const char* format, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

CallKinds CallKinds::operator-(const CallKinds& earlier) const {
  CallKinds out;
  for (const Column& c : kColumns) out.*c.kind = this->*c.kind - earlier.*c.kind;
  return out;
}

CallKinds group_calls(const std::map<std::string, uint64_t>& counts) {
  CallKinds kinds;
  for (const auto& [name, count] : counts) kinds.*kind_of(name) += count;
  return kinds;
}

CallKinds calls_of(const sim::Machine& machine) { return group_calls(machine.call_counts()); }

std::string call_header() {
  std::string out;
  for (const Column& c : kColumns) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%10s", c.heading);
    out += buffer;
  }
  return out + "     total";
}

std::string call_row(const CallKinds& calls) {
  std::string out;
  for (const Column& c : kColumns) out += cell("%10.0f", static_cast<double>(calls.*c.kind));
  return out + cell("%10.0f", static_cast<double>(calls.total()));
}

std::string call_row_per_unit(const CallKinds& calls, const sim::Machine::Census& census) {
  // Registry calls per key, file calls per file, the others per key.
  std::string out;
  for (const Column& c : kColumns) {
    const bool file_call = c.kind == &CallKinds::find_first || c.kind == &CallKinds::find_next ||
                           c.kind == &CallKinds::find_close || c.kind == &CallKinds::attributes;
    const double units = static_cast<double>(file_call ? census.files : census.keys);
    out += cell("%10.3f", units == 0 ? 0 : static_cast<double>(calls.*c.kind) / units);
  }
  const double all = static_cast<double>(census.keys + census.files);
  return out + cell("%10.3f", all == 0 ? 0 : static_cast<double>(calls.total()) / all);
}

}  // namespace zv::testing
