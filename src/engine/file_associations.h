// Step 7: what Office registered in the file-association machinery, and the
// step's tests on classes, commands and Explorer's program names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run.h"
#include "os/machine.h"

namespace zv {

[[nodiscard]] StepResult remove_file_associations(EngineContext& ctx);

// The verbs of a class key: those whose command belongs to the target's
// Office programs and those whose command is another program's, each in
// enumeration order. A verb without a command text is in neither list.
struct VerbSplit {
  std::vector<std::string> office_verbs;
  std::vector<std::string> other_verbs;
};

VerbSplit split_progid_verbs(const EngineContext& ctx, HiveSlot slot, std::string_view key_path);

// A command or path inside Office's own folders: "\Microsoft Office" as a
// whole folder name or with a version number ("\Microsoft Office 15\"),
// "\ClickToRun", "\Microsoft Shared\Office1", or Office's GUID ending
// "0000000FF1CE}". Another vendor's "\Microsoft Office Tools\" is not.
bool is_office_command_text(std::string_view command);

// A program name as Explorer stores it ("WINWORD.EXE", "C:\...\winword.exe")
// that names a program of the chosen families; a bare stem ("winword") does
// not.
bool is_office_program(ProductFamily target, std::string_view name);

// The class keys this step deletes whole (or, in a dry run, would delete),
// by lower-cased name, with the hives they go from.
class RemovedProgIds {
 public:
  void add(HiveSlot slot, std::string_view name);
  // Whether the lower-cased name is in the set at all, and whether it goes
  // from this hive.
  bool contains(const std::string& lower) const { return hives_.count(lower) != 0; }
  bool removed_from(const std::string& lower, HiveSlot slot) const;
  size_t size() const { return hives_.size(); }

 private:
  std::map<std::string, uint8_t> hives_;  // bit 0: Machine, bit 1: User
};

// A reference to a class that no longer stands: the class goes (in this run)
// from every hive that has it, and it was deleted whole by this step or is
// named like an Office class of the chosen families.
bool is_dangling_office_progid(const RemovedProgIds& removed, const EngineContext& ctx, std::string_view progid);

}  // namespace zv
