// The seam calls of a stretch of work on the simulated machine, grouped by
// kind, as the benchmarks print them beside their times.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "os/sim/machine.h"

namespace zv::testing {

// Calls by kind: registry opens, subkey and value enumerations, value
// queries, writes, deletions and closes; folder listings (first entry, next
// entries, closes), attribute reads, COM objects made, shell-link loads and
// path reads, and the rest.
struct CallKinds {
  uint64_t open = 0, enum_key = 0, enum_value = 0, query = 0, set = 0, remove = 0, close = 0;
  uint64_t find_first = 0, find_next = 0, find_close = 0, attributes = 0;
  uint64_t com_create = 0, link = 0, other = 0;

  uint64_t registry() const { return open + enum_key + enum_value + query + set + remove + close; }
  uint64_t files() const { return find_first + find_next + find_close + attributes; }
  uint64_t total() const { return registry() + files() + com_create + link + other; }
  CallKinds operator-(const CallKinds& earlier) const;
};

CallKinds group_calls(const std::map<std::string, uint64_t>& counts);

// The machine's counts now, grouped.
CallKinds calls_of(const sim::Machine& machine);

// The header of a table of counts and one row of it, each kind in a column
// of its own; per_key/per_file rows give registry calls per key and file
// calls per file of the machine.
std::string call_header();
std::string call_row(const CallKinds& calls);
std::string call_row_per_unit(const CallKinds& calls, const sim::Machine::Census& census);

}  // namespace zv::testing
