// Steps 4 and 5: Office's program, shared, data and cache folders, the
// packager lock file and the installation caches of the fixed drives; Office's
// registry roots (the add-in registrations of other programs kept), the
// virtualisation and licensing keys and Click-to-Run's pending RunOnce
// commands.
#include "engine/office_folders.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change.h"
#include "engine/removal.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

// ---- Folders ----------------------------------------------------------------------

constexpr std::array<std::string_view, 3> kProgramFolders = {"Microsoft Office", "Microsoft Office 15",
                                                             "Microsoft Office 16"};
constexpr std::string_view kMicrosoftShared = "Microsoft Shared";
constexpr std::array<std::string_view, 2> kSharedFolders = {"ClickToRun", "Source Engine"};
// Office's own shared folders: "OFFICE15", "Office16" and the like.
constexpr std::string_view kSharedOfficePrefix = "OFFICE1";
constexpr std::array<std::string_view, 3> kProgramDataFolders = {
    "Microsoft\\ClickToRun", "Microsoft\\Office\\FFPackageLocker", "Microsoft\\OfficeSoftwareProtectionPlatform"};
constexpr std::array<std::string_view, 2> kLocalAppDataFolders = {"Microsoft\\Office", "Microsoft\\OneNote"};
constexpr std::string_view kRoamingAppDataFolder = "Microsoft\\Office";
constexpr std::string_view kPackagerLockFile = "Microsoft\\Office\\ClickToRunPackagerLocker";

// The local installation source of a drive and the Office packages in it,
// named after their product code and a drive letter
// ("{90160000-0011-0000-0000-0000000FF1CE}-C").
constexpr std::string_view kInstallCache = "MSOCache";
constexpr std::string_view kInstallCacheUsers = "All Users";
constexpr std::string_view kCachedPackageMark = "0FF1CE}-";

// ---- Registry ---------------------------------------------------------------------

constexpr std::string_view kOfficeRoot = "SOFTWARE\\Microsoft\\Office";
constexpr std::string_view kOfficeRootWow = "SOFTWARE\\Wow6432Node\\Microsoft\\Office";
constexpr std::string_view kAppVirtualisationKey = "SOFTWARE\\Microsoft\\AppVISV";
constexpr std::string_view kLicensingKey = "SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform";
constexpr std::string_view kRunOnceKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr std::string_view kClickToRunClient = "officeclicktorun";

// The full upper-case mappings that yield ASCII characters, beyond a-z.
struct AsciiUpper {
  char32_t code_point;
  std::string_view upper;
};
constexpr std::array<AsciiUpper, 17> kAsciiUppers = {{
    {0x00DF, "SS"},            // sharp s
    {0x0131, "I"},             // dotless i
    {0x0149, "\u02BCN"},       // n preceded by apostrophe
    {0x017F, "S"},             // long s
    {0x01F0, "J\u030C"},       // j with caron
    {0x1E96, "H\u0331"},       // h with line below
    {0x1E97, "T\u0308"},       // t with diaeresis
    {0x1E98, "W\u030A"},       // w with ring above
    {0x1E99, "Y\u030A"},       // y with ring above
    {0x1E9A, "A\u02BE"},       // a with right half ring
    {0xFB00, "FF"},            // ligatures
    {0xFB01, "FI"},
    {0xFB02, "FL"},
    {0xFB03, "FFI"},
    {0xFB04, "FFL"},
    {0xFB05, "ST"},
    {0xFB06, "ST"},
}};

// A folder name upper-cased by the full Unicode rules as far as an ASCII
// pattern can tell: every character whose upper case holds an ASCII
// character is replaced by it, every other character stays what it is (its
// bytes are all non-ASCII either way, so they never match). A name that is
// not valid Unicode (an unpaired surrogate) counts as empty.
std::string upper_for_ascii_match(std::string_view name) {
  if (!is_valid_utf16(wide_from_wtf8(name))) return {};
  std::string out;
  out.reserve(name.size());
  size_t pos = 0;
  while (pos < name.size()) {
    const size_t start = pos;
    const char32_t cp = next_code_point(name, pos);
    if (cp >= 'a' && cp <= 'z') {
      out += static_cast<char>(cp - 'a' + 'A');
      continue;
    }
    bool mapped = false;
    for (const AsciiUpper& m : kAsciiUppers) {
      if (m.code_point == cp) {
        out += m.upper;
        mapped = true;
        break;
      }
    }
    if (!mapped) out.append(name.substr(start, pos - start));
  }
  return out;
}

void add_joined(std::vector<std::string>& list, std::string_view base, std::string_view rest) {
  if (auto path = winpath::join(base, rest)) list.push_back(std::move(*path));
}

// The folders of the step, in the order they are removed.
std::vector<std::string> office_folders(const EngineContext& ctx) {
  const MachineContext& machine = ctx.machine;
  std::vector<std::string> list;
  for (const std::string& program_files : machine.program_files_dirs) {
    for (std::string_view folder : kProgramFolders) add_joined(list, program_files, folder);
  }
  for (const std::string& common_files : machine.common_files_dirs) {
    const auto shared = winpath::join(common_files, kMicrosoftShared);
    if (!shared) continue;
    for (std::string_view folder : kSharedFolders) add_joined(list, *shared, folder);
    for (std::string& sub : list_subdirs(*shared)) {
      if (upper_for_ascii_match(winpath::file_name(sub)).starts_with(kSharedOfficePrefix)) {
        list.push_back(std::move(sub));
      }
    }
  }
  for (std::string_view folder : kProgramDataFolders) add_joined(list, machine.program_data, folder);
  if (ctx.user_settings) {
    for (std::string_view folder : kLocalAppDataFolders) add_joined(list, machine.local_app_data, folder);
    add_joined(list, machine.roaming_app_data, kRoamingAppDataFolder);
  }
  return list;
}

void remove_packager_lock_file(EngineContext& ctx) {
  const auto path = winpath::join(ctx.machine.program_data, kPackagerLockFile);
  if (!path || !is_existing_file(*path)) return;
  const Status deleted = change::delete_file(ctx, *path);
  change::record(ctx, tr("файл", "file"), *path, deleted);
}

// Removes a folder when it is empty; a link, a folder with anything in it or
// a missing one stays, silently.
void remove_if_empty(EngineContext& ctx, std::string_view path) {
  uint32_t attributes = 0;
  uint32_t tag = 0;
  if (sys::get_attribute_tag(system_path(path), attributes, tag) != sys::err::success) return;
  if ((attributes & sys::file::attribute_directory) == 0 || is_name_surrogate(attributes, tag)) return;
  (void)change::remove_empty_folder(ctx, path);
}

// The Office packages of each fixed drive's installation cache; the cache
// folders are removed afterwards when nothing else is left in them.
void remove_install_caches(EngineContext& ctx) {
  for (const std::string& root : ctx.machine.fixed_drive_roots) {
    const auto cache = winpath::join(root, kInstallCache);
    if (!cache) continue;
    const auto users = winpath::join(*cache, kInstallCacheUsers);
    if (!users) continue;
    for (const std::string& package : list_subdirs(*users)) {
      if (upper_for_ascii_match(winpath::file_name(package)).find(kCachedPackageMark) != std::string::npos) {
        remove_folder(ctx, package);
      }
    }
    remove_if_empty(ctx, *users);
    remove_if_empty(ctx, *cache);
  }
}

// The RunOnce commands of the Click-to-Run client (the name or the command
// names it); the others stay.
void remove_click_to_run_run_once(EngineContext& ctx) {
  const sys::RegKey& machine = ctx.machine.hive(HiveSlot::Machine);
  for (const std::string& name : list_value_names(machine, kRunOnceKey)) {
    const std::string data = read_string_value(machine, kRunOnceKey, name).value_or(std::string());
    if (to_lower(name + " " + data).find(kClickToRunClient) == std::string::npos) continue;
    const Status deleted = change::delete_value(ctx, HiveSlot::Machine, kRunOnceKey, name);
    change::record(ctx, tr("значення", "value"), "HKLM\\" + std::string(kRunOnceKey) + "\\" + name, deleted);
  }
}

}  // namespace

StepResult remove_office_folders(EngineContext& ctx) {
  for (const std::string& folder : office_folders(ctx)) remove_folder(ctx, folder);
  remove_packager_lock_file(ctx);
  remove_install_caches(ctx);
  return std::nullopt;
}

StepResult remove_office_registry(EngineContext& ctx) {
  remove_office_key_keep_addins(ctx, HiveSlot::Machine, kOfficeRoot);
  remove_office_key_keep_addins(ctx, HiveSlot::Machine, kOfficeRootWow);
  if (ctx.user_settings) remove_office_key_keep_addins(ctx, HiveSlot::User, kOfficeRoot);
  remove_key(ctx, HiveSlot::Machine, kAppVirtualisationKey);
  remove_key(ctx, HiveSlot::Machine, kLicensingKey);
  remove_click_to_run_run_once(ctx);
  return std::nullopt;
}

}  // namespace zv
