// Step 7: what Office registered in the file-association machinery. The
// class keys whose commands start an Office program, Office's commands below
// classes that other programs share and below "Applications" and
// "SystemFileAssociations", the extension keys and Explorer choices that
// still point at classes that are gone, and, after a live run, the shell told
// that associations changed.
//
// Every class key of both hives is decided before any extension is looked
// at, so the extension and Explorer passes know every class this run takes.
#include "engine/file_associations.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/change.h"
#include "engine/shared_reads.h"
#include "office/rules.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/files.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "os/sys_shell.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/utf.h"

namespace zv {

namespace {

constexpr std::string_view kClasses = "SOFTWARE\\Classes";
constexpr std::string_view kFileExts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
constexpr std::string_view kApplicationsPrefix = "Applications\\";
constexpr std::string_view kMruList = "MRUList";
constexpr uint32_t kIe4uinitTimeoutSeconds = 30;

// Windows' own classes: never deleted whole, only Office's commands below
// them go.
constexpr std::array<std::string_view, 39> kProtectedClassNames = {
    "*",          "AllFilesystemObjects", "Directory",  "Drive",         "Folder",  "Unknown",
    "exefile",    "lnkfile",              "SystemFileAssociations",      "Applications",
    "CLSID",      "Interface",            "TypeLib",    "AppID",         "Installer",
    "Wow6432Node", "DesktopBackground",   "MIME",       "Local Settings", "Licenses",
    "Network",    "Printers",             "xmlfile",    "htmlfile",      "mhtmlfile",
    "txtfile",    "rtffile",              "csvfile",    "inifile",       "regfile",
    "batfile",    "cmdfile",              "VBSFile",    "JSFile",        "giffile",
    "jpegfile",   "pngfile",              "WSFFile",    "Paint.Picture",
};

struct ProgIdPrefix {
  ProductFamily family;
  std::string_view prefix;
};

// Lower-cased beginnings of the class names each family registers.
constexpr std::array<ProgIdPrefix, 10> kOfficeProgIdPrefixes = {{
    {ProductFamily::Office, "word."},
    {ProductFamily::Office, "excel."},
    {ProductFamily::Office, "powerpoint."},
    {ProductFamily::Office, "access."},
    {ProductFamily::Office, "outlook."},
    {ProductFamily::Office, "onenote."},
    {ProductFamily::Office, "publisher."},
    {ProductFamily::Office, "mspscan."},
    {ProductFamily::Visio, "visio."},
    {ProductFamily::Project, "msproject."},
}};

constexpr std::array<ProductFamily, 3> kFamilies = {ProductFamily::Office, ProductFamily::Visio,
                                                    ProductFamily::Project};
constexpr std::array<HiveSlot, 2> kSlots = {HiveSlot::Machine, HiveSlot::User};

bool is_chosen(ProductFamily family, ProductFamily target) {
  return target == ProductFamily::Everything || family == target;
}

uint8_t slot_bit(HiveSlot slot) { return static_cast<uint8_t>(1u << static_cast<unsigned>(slot)); }

std::string_view hive_prefix(HiveSlot slot) { return slot == HiveSlot::Machine ? "HKLM\\" : "HKCU\\"; }

std::string join(std::string_view a, std::string_view b) {
  std::string out(a);
  out += '\\';
  out += b;
  return out;
}

bool is_protected_class(std::string_view name) {
  for (std::string_view protected_name : kProtectedClassNames) {
    if (equal_ascii_ci(name, protected_name)) return true;
  }
  return false;
}

bool is_family_program_stem(ProductFamily family, std::string_view stem) {
  for (std::string_view program : family_executables(family)) {
    if (stem == program) return true;
  }
  return false;
}

// The program named by a one-family command is gone: in a dry run for an
// installed product its uninstaller has not run yet, so it counts as gone
// without a look; otherwise the file decides, taken as written.
bool program_is_gone(const EngineContext& ctx, const std::string& exe) {
  if (ctx.dry_run && ctx.survey.record(ctx.target).has_value()) return true;
  uint32_t attributes = 0;
  return sys::get_file_attributes_followed(system_path(exe), attributes) != sys::err::success;
}

bool is_office_command(const EngineContext& ctx, std::string_view command) {
  if (ctx.target == ProductFamily::Everything) return is_office_command_text(command);
  const std::optional<std::string> exe = exe_from_command(command);
  if (!exe) return false;
  if (!is_office_command_text(command)) return false;
  if (!is_family_program_stem(ctx.target, exe_stem(*exe))) return false;
  return program_is_gone(ctx, *exe);
}

// Whether a class of this name stands after the class passes: it opens in a
// hive it does not go from. `cache` (by the name as written) keeps each class
// key to one look per hive during a run.
bool class_remains(const RemovedProgIds& removed, const EngineContext& ctx, std::string_view progid,
                   const std::string& lower, std::map<std::string, uint8_t, std::less<>>* cache,
                   std::array<KeyBase, 2>* bases) {
  if (cache != nullptr) {
    if (auto it = cache->find(progid); it != cache->end()) {
      for (HiveSlot slot : kSlots) {
        if ((it->second & slot_bit(slot)) != 0 && !removed.removed_from(lower, slot)) return true;
      }
      return false;
    }
  }
  uint8_t present = 0;
  bool remains = false;
  for (HiveSlot slot : kSlots) {
    if (cache == nullptr && removed.removed_from(lower, slot)) continue;
    const bool exists = bases != nullptr ? (*bases)[static_cast<size_t>(slot)].read(progid, KeyParts::None) != nullptr
                                         : key_exists(ctx.machine.hive(slot), join(kClasses, progid));
    if (!exists) continue;
    present |= slot_bit(slot);
    if (!removed.removed_from(lower, slot)) {
      remains = true;
      if (cache == nullptr) break;
    }
  }
  if (cache != nullptr) cache->emplace(std::string(progid), present);
  return remains;
}

bool has_chosen_prefix(ProductFamily target, const std::string& lower) {
  for (const ProgIdPrefix& row : kOfficeProgIdPrefixes) {
    if (is_chosen(row.family, target) && lower.starts_with(row.prefix)) return true;
  }
  return false;
}

bool dangling(const RemovedProgIds& removed, const EngineContext& ctx, std::string_view progid,
              std::map<std::string, uint8_t, std::less<>>* cache, std::array<KeyBase, 2>* bases) {
  const std::string lower = to_lower(progid);
  if (!removed.contains(lower) && !has_chosen_prefix(ctx.target, lower)) return false;
  return !class_remains(removed, ctx, progid, lower, cache, bases);
}

bool has_subkey(const KeyContents& key, std::string_view name) {
  for (const std::string& subkey : key.subkeys) {
    if (equal_ascii_ci(subkey, name)) return true;
  }
  return false;
}

// The verbs of a class (the key `class_key` below `base`) split by whether
// their command starts an Office program; each key is opened relative to the
// base.
VerbSplit split_verbs(const EngineContext& ctx, KeyBase& base, std::string_view class_key) {
  VerbSplit split;
  const std::string shell = class_key.empty() ? std::string("shell") : join(class_key, "shell");
  const KeyRead verbs = base.read(shell, KeyParts::Subkeys);
  if (verbs == nullptr) return split;
  for (const std::string& verb : verbs->subkeys) {
    const KeyRead command_key = base.read(join(join(shell, verb), "command"), KeyParts::None, "");
    if (command_key == nullptr) continue;
    const std::optional<std::string> command = command_key->text("");
    if (!command || command->empty()) continue;
    if (is_office_command(ctx, *command)) {
      split.office_verbs.push_back(verb);
    } else {
      split.other_verbs.push_back(verb);
    }
  }
  return split;
}

// Removes every occurrence of a one-character value name from "MRUList".
void drop_letter(std::string& mru, std::string_view letter) {
  for (size_t at = mru.find(letter); at != std::string::npos; at = mru.find(letter, at)) {
    mru.erase(at, letter.size());
  }
}

bool is_one_character(std::string_view name) {
  const sys::Wide wide = wide_from_wtf8(name);
  if (wide.size() == 1) return true;
  return wide.size() == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF;
}

// One run of the step.
class AssociationsRun {
 public:
  explicit AssociationsRun(EngineContext& ctx)
      : ctx_(ctx),
        file_type_label_(tr("тип файлу", "file type")),
        command_label_(tr("команда", "command")),
        classes_{KeyBase(ctx, HiveSlot::Machine, std::string(kClasses)),
                 KeyBase(ctx, HiveSlot::User, std::string(kClasses))},
        file_exts_(ctx, HiveSlot::User, std::string(kFileExts)) {}

  void run() {
    std::array<std::vector<std::string>, 2> extensions;
    for (HiveSlot slot : kSlots) {
      extensions[static_cast<size_t>(slot)] = class_pass(slot);
      application_pass(slot, "Applications");
      application_pass(slot, "SystemFileAssociations");
    }
    extension_label_ = std::string(tr("розширення", "extension"));
    for (HiveSlot slot : kSlots) {
      for (const std::string& extension : extensions[static_cast<size_t>(slot)]) extension_pass(slot, extension);
    }
    explorer_pass();
    change::notify_associations_changed(ctx_);
    (void)change::run_tool(ctx_, "ie4uinit.exe", {"-show"}, kIe4uinitTimeoutSeconds);
  }

 private:
  const sys::RegKey& hive(HiveSlot slot) const { return ctx_.machine.hive(slot); }

  bool is_dangling(std::string_view progid) { return dangling(removed_, ctx_, progid, &class_cache_, &classes_); }

  KeyBase& classes(HiveSlot slot) { return classes_[static_cast<size_t>(slot)]; }

  // A whole key or one verb: deletes it (in a live run) and records the item.
  bool delete_recorded(HiveSlot slot, std::string_view label, const std::string& text, const std::string& path) {
    const Status deleted = change::delete_key(ctx_, slot, path);
    return change::record(ctx_, label, text, deleted);
  }

  void delete_verbs(HiveSlot slot, const std::string& key, const std::string& text_base,
                    const std::vector<std::string>& verbs) {
    for (const std::string& verb : verbs) {
      delete_recorded(slot, command_label_, join(text_base, verb), join(join(key, "shell"), verb));
    }
  }

  bool goes_whole(HiveSlot slot, const std::string& name, const VerbSplit& split) {
    if (!split.other_verbs.empty()) return false;
    const KeyRead key = classes(slot).read(name, KeyParts::None, "URL Protocol");
    if (key != nullptr && key->value("URL Protocol") != nullptr) {
      const std::string lower = to_lower(name);
      if (!lower.starts_with("ms-") && !lower.starts_with("onenote")) return false;
    }
    return !is_protected_class(name);
  }

  // The class keys of one hive; returns the extension names for the later
  // pass (the class pass leaves extension keys alone, so the listing holds).
  std::vector<std::string> class_pass(HiveSlot slot) {
    std::vector<std::string> extensions;
    const KeyRead listing = classes(slot).read("", KeyParts::Subkeys);
    if (listing == nullptr) return extensions;
    for (const std::string& name : listing->subkeys) {
      if (name.starts_with('.')) {
        extensions.push_back(name);
        continue;
      }
      if (name.starts_with('{')) continue;
      const std::string key = join(kClasses, name);
      const VerbSplit split = split_verbs(ctx_, classes(slot), name);
      if (split.office_verbs.empty()) continue;
      if (goes_whole(slot, name, split)) {
        if (delete_recorded(slot, file_type_label_, name, key)) removed_.add(slot, name);
      } else {
        delete_verbs(slot, key, name, split.office_verbs);
      }
    }
    return extensions;
  }

  void application_pass(HiveSlot slot, std::string_view branch) {
    const std::string branch_key = join(kClasses, branch);
    const KeyRead listing = classes(slot).read(branch, KeyParts::Subkeys);
    if (listing == nullptr) return;
    for (const std::string& child : listing->subkeys) {
      const std::string child_key = join(branch_key, child);
      const VerbSplit split = split_verbs(ctx_, classes(slot), join(branch, child));
      if (split.office_verbs.empty()) continue;
      if (branch == "Applications" && split.other_verbs.empty()) {
        delete_recorded(slot, tr("«Відкрити за допомогою»", "Open with"), child, child_key);
      } else {
        delete_verbs(slot, child_key, join(branch, child), split.office_verbs);
      }
    }
  }

  // The references of one extension key to classes that are gone.
  void extension_pass(HiveSlot slot, const std::string& extension) {
    const std::string key = join(kClasses, extension);
    const std::string progids_key = join(key, "OpenWithProgids");
    const KeyRead contents = classes(slot).read(extension, KeyParts::Subkeys, "");
    if (contents == nullptr) return;
    const std::optional<std::string> default_value = contents->text("");
    const bool default_dangles = default_value && is_dangling(*default_value);
    std::vector<std::string> subkeys;
    for (const std::string& subkey : contents->subkeys) {
      if (is_dangling(subkey)) subkeys.push_back(subkey);
    }
    std::vector<std::string> values;
    if (has_subkey(*contents, "OpenWithProgids")) {
      if (const KeyRead progids = classes(slot).read(join(extension, "OpenWithProgids"), KeyParts::Values)) {
        for (const RegValue& value : progids->values) {
          if (is_dangling(value.name)) values.push_back(value.name);
        }
      }
    }
    if (!default_dangles && subkeys.empty() && values.empty()) return;

    // One item for the extension; the first failure ends its clean-up.
    Status status;
    if (default_dangles) status = change::delete_value(ctx_, slot, key, "");
    for (size_t i = 0; status.ok() && i < subkeys.size(); ++i) {
      status = change::delete_key(ctx_, slot, join(key, subkeys[i]));
    }
    for (size_t i = 0; status.ok() && i < values.size(); ++i) {
      status = change::delete_value(ctx_, slot, progids_key, values[i]);
    }
    std::string text(hive_prefix(slot));
    text += extension;
    change::record(ctx_, extension_label_, std::move(text), status);
  }

  // The ProgID of a choice key: its "ProgId" value, else that of its
  // "ProgId" subkey.
  std::optional<std::string> choice_progid(const std::string& choice_key) {
    const KeyRead choice = file_exts_.read(choice_key, KeyParts::Subkeys, "ProgId");
    if (choice == nullptr) return std::nullopt;
    if (auto progid = choice->text("ProgId")) return progid;
    if (!has_subkey(*choice, "ProgId")) return std::nullopt;
    const KeyRead inner = file_exts_.read(join(choice_key, "ProgId"), KeyParts::None, "ProgId");
    return inner == nullptr ? std::nullopt : inner->text("ProgId");
  }

  bool choice_refers_to_office(const std::string& progid) {
    if (is_dangling(progid)) return true;
    return progid.starts_with(kApplicationsPrefix) &&
           is_office_program(ctx_.target, std::string_view(progid).substr(kApplicationsPrefix.size()));
  }

  // The user's own choices and open-with lists, one extension at a time.
  void explorer_pass() {
    const KeyRead listing = file_exts_.read("", KeyParts::Subkeys);
    if (listing == nullptr) return;
    for (const std::string& extension : listing->subkeys) {
      const std::string base = join(kFileExts, extension);
      bool touched = false;
      std::string error;

      for (std::string_view choice : {std::string_view("UserChoice"), std::string_view("UserChoiceLatest")}) {
        const std::string choice_key = join(base, choice);
        const std::optional<std::string> progid = choice_progid(join(extension, choice));
        if (!progid || !choice_refers_to_office(*progid)) continue;
        touched = true;
        Status status = change::delete_key(ctx_, HiveSlot::User, choice_key);
        if (!status.ok()) error = std::string(choice) + ": " + status.error();
      }

      // The open-with values and lists record nothing of their own and
      // ignore their failures: the extension's one item stands for them.
      const std::string progids_key = join(base, "OpenWithProgids");
      if (const KeyRead progids = file_exts_.read(join(extension, "OpenWithProgids"), KeyParts::Values)) {
        for (const RegValue& value : progids->values) {
          if (!is_dangling(value.name)) continue;
          touched = true;
          (void)change::delete_value(ctx_, HiveSlot::User, progids_key, value.name);
        }
      }

      const std::string list_key = join(base, "OpenWithList");
      std::optional<std::string> mru;
      if (const KeyRead list = file_exts_.read(join(extension, "OpenWithList"), KeyParts::Values)) {
        mru = list->text(kMruList);
        for (const RegValue& value : list->values) {
          if (value.name == kMruList) continue;
          const std::optional<std::string> program =
              registry_data_to_text(value.type, value.data.data(), value.data.size());
          if (!program || !is_office_program(ctx_.target, *program)) continue;
          touched = true;
          (void)change::delete_value(ctx_, HiveSlot::User, list_key, value.name);
          if (mru && is_one_character(value.name)) drop_letter(*mru, value.name);
        }
      }
      if (touched && mru) (void)change::set_text_value(ctx_, HiveSlot::User, list_key, kMruList, *mru);

      if (!touched) continue;
      change::record(ctx_, tr("вибір користувача", "user choice"), extension,
                     error.empty() ? Status() : Status::fail(error));
    }
  }

  EngineContext& ctx_;
  const std::string file_type_label_;
  const std::string command_label_;
  std::string extension_label_;
  RemovedProgIds removed_;
  std::map<std::string, uint8_t, std::less<>> class_cache_;
  // Every key of the step lies below these: opened once, each key read
  // relative to them.
  std::array<KeyBase, 2> classes_;
  KeyBase file_exts_;
};

}  // namespace

bool is_office_command_text(std::string_view command) { return names_office_folder(command); }

bool is_office_program(ProductFamily target, std::string_view name) {
  const std::string stem = exe_stem(name);
  for (ProductFamily family : kFamilies) {
    if (is_chosen(family, target) && is_family_program_stem(family, stem)) return stem != to_lower(name);
  }
  return false;
}

VerbSplit split_progid_verbs(const EngineContext& ctx, HiveSlot slot, std::string_view key_path) {
  KeyBase base(ctx, slot, std::string(key_path));
  return split_verbs(ctx, base, "");
}

void RemovedProgIds::add(HiveSlot slot, std::string_view name) { hives_[to_lower(name)] |= slot_bit(slot); }

bool RemovedProgIds::removed_from(const std::string& lower, HiveSlot slot) const {
  auto it = hives_.find(lower);
  return it != hives_.end() && (it->second & slot_bit(slot)) != 0;
}

bool is_dangling_office_progid(const RemovedProgIds& removed, const EngineContext& ctx, std::string_view progid) {
  return dangling(removed, ctx, progid, nullptr, nullptr);
}

StepResult remove_file_associations(EngineContext& ctx) {
  AssociationsRun(ctx).run();
  return std::nullopt;
}

}  // namespace zv
