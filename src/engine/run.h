// One engine run: its target and flags, the plan of steps, the journal in
// which steps record their items, the progress events and the outcome.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/product.h"
#include "os/machine.h"

namespace zv {

struct SurveyResult;
class SharedReads;

enum class StepId : uint8_t {
  CloseProgramsAndServices = 0,
  StandardUninstall = 1,
  ScheduledTasks = 2,
  KeysAndLicences = 3,
  OfficeFolders = 4,
  OfficeRegistry = 5,
  ListOfPrograms = 6,
  FileAssociations = 7,
  Shortcuts = 8,
  WindowsInstaller = 9,
  ProductSettings = 10,
  IconCache = 11,
};

using StepPlan = std::vector<StepId>;

enum class ItemKind : uint8_t { Normal = 0, Kept = 1, Failed = 2, Note = 3 };

struct ReportItem {
  std::string text;
  std::string label;  // in the language of the moment it was recorded; empty for notes
  ItemKind kind = ItemKind::Normal;
  bool operator==(const ReportItem&) const = default;
};

struct StepItems {
  std::vector<ReportItem> items;
  uint64_t removed_bytes = 0;
  bool operator==(const StepItems&) const = default;
};

using StepOutcome = std::optional<StepItems>;

struct EngineEvent {
  StepOutcome outcome;  // absent when the step starts
  size_t index = 0;     // plan position
};

// The caller's callback; the sink is the caller's own value.
using ProgressCallback = void (*)(void* sink, EngineEvent event);

enum class RunOutcome : uint8_t { Completed = 0, UninstallerFailed = 1, StoppedWaiting = 2 };

// What a step body returns: go on (empty), or the outcome that ends the run.
using StepResult = std::optional<RunOutcome>;

// The journal of the step being run, with its one-writer guard: claiming a
// journal that is already claimed is a programming error and stops the
// program.
class Journal {
 public:
  void push(ItemKind kind, std::string_view label, std::string text);
  void add_removed_bytes(uint64_t bytes);
  // Takes the step's items out and leaves an empty journal.
  StepItems take();

 private:
  class Claim;
  StepItems items_;
  std::atomic<bool> claimed_{false};
};

// Whether Microsoft published each Windows Installer product that counts as
// Office's only by its name and publisher, by upper-case packed product code.
using InstallerPublishers = std::map<std::string, bool>;

struct EngineContext {
  Journal journal;
  const MachineContext& machine;
  const SurveyResult& survey;
  const std::atomic<bool>& cancel;
  ProductFamily target = ProductFamily::Everything;
  bool dry_run = true;
  bool user_settings = false;
  // Read by run_engine before the first step changes anything (a step run on
  // its own reads it when it starts): the publishers the Windows Installer
  // step judges by live partly in Uninstall keys that the list-of-programs
  // step deletes before it.
  std::optional<InstallerPublishers> installer_publishers{};
  // What the dry runs of one check read once for all of them; only a dry
  // run of a check series has it.
  SharedReads* shared = nullptr;
};

// Appends one item to the journal. Control characters and bidirectional
// formatting characters of the text are replaced by U+FFFD (see
// text/one_line.h), so that every item is one line.
void push_item(EngineContext& ctx, ItemKind kind, std::string_view label, std::string text);

[[nodiscard]] StepPlan plan_steps(const EngineContext& ctx);

RunOutcome run_engine(EngineContext& ctx, void* sink, ProgressCallback progress);

}  // namespace zv
