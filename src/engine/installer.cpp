// Step 9: what Windows Installer keeps about Office products. Their product
// and feature registrations in both hives, their per-user UserData keys,
// their Uninstall keys named by product GUID, their upgrade-code entries and
// their patches; for Everything also Office's cached installer packages and
// cached GUID folders in the Installer folder and Office's side-by-side
// assembly registrations. For a single product the list-of-programs step
// calls it as its last action.
//
// Other programs' registrations are never touched: a product counts as
// Office's by the Office product-code suffix, or, when its code has another
// form, by an Office-like name together with Microsoft as its registered
// publisher. That publisher may be kept only in the product's Uninstall key,
// which the list-of-programs step deletes first, so it is read when the run
// starts (read_installer_publishers): a dry run and a live run decide alike.
// A patch that a product outside the removed set also lists, under any
// user, stays in place with its cached package.
#include "engine/installer.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/change.h"
#include "engine/removal.h"
#include "engine/report.h"
#include "engine/shared_reads.h"
#include "office/entries.h"
#include "office/rules.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "text/language.h"
#include "text/lower.h"
#include "text/trim.h"
#include "text/utf.h"
#include "text/winpath.h"

namespace zv {

namespace {

// Upper-case packed product code -> product name (may be empty). Ordered by
// the codes' bytes; the first name offered for a code stays.
using InstallerProductMap = std::map<std::string, std::string>;

constexpr std::string_view kUserData = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData";
constexpr std::string_view kMachineInstaller = "SOFTWARE\\Classes\\Installer";
constexpr std::string_view kUserInstaller = "SOFTWARE\\Microsoft\\Installer";
constexpr std::string_view kAssemblies = "SOFTWARE\\Classes\\Installer\\Win32Assemblies";
constexpr std::string_view kPackedOfficeSuffix = "000000F01FEC";
constexpr size_t kPackedCodeLength = 32;
constexpr std::string_view kErrorSeparator = "; ";


std::string_view product_label() { return tr("продукт", "product"); }
std::string_view package_label() { return tr("пакет", "package"); }

std::string join_path(std::string_view a, std::string_view b) {
  std::string path(a);
  path += '\\';
  path += b;
  return path;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A code as Windows Installer stores it: exactly 32 hexadecimal digits.
bool is_packed_code(std::string_view code) {
  if (code.size() != kPackedCodeLength) return false;
  for (char c : code) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

// The braced GUID of a packed code; absent for anything that is no packed
// code (another length, or characters that are no hexadecimal digits).
std::optional<std::string> code_guid(std::string_view code) {
  if (!is_packed_code(code)) return std::nullopt;
  return packed_to_guid(code);
}

bool has_packed_office_suffix(std::string_view code) {
  return is_packed_code(code) && ascii_upper(code).ends_with(kPackedOfficeSuffix);
}

// The publisher Windows keeps for a product: the "Publisher" of its
// InstallProperties under any user's UserData, else of its Uninstall key.
bool published_by_microsoft(const MachineContext& machine, const std::vector<std::string>& sids,
                            std::string_view code) {
  const sys::RegKey& hklm = machine.hive(HiveSlot::Machine);
  for (const std::string& sid : sids) {
    const std::string path = join_path(join_path(join_path(join_path(kUserData, sid), "Products"), code),
                                       "InstallProperties");
    if (auto publisher = read_string_value(hklm, path, "Publisher")) return is_microsoft_publisher(*publisher);
  }
  if (auto guid = code_guid(code)) {
    for (const UninstallRoot& root : uninstall_roots()) {
      if (auto publisher = read_string_value(machine.hive(root.hive), join_path(root.path, *guid), "Publisher")) {
        return is_microsoft_publisher(*publisher);
      }
    }
  }
  return false;
}

// Every registration the step looks at, with the name it is offered under:
// the product roots of both hives with "ProductName", then each user's
// UserData products with the "DisplayName" of their InstallProperties.
template <typename Offer>
void for_each_registration(const MachineContext& machine, const std::vector<std::string>& sids, Offer offer) {
  const sys::RegKey& hklm = machine.hive(HiveSlot::Machine);
  const std::array<std::pair<HiveSlot, std::string>, 2> product_roots = {{
      {HiveSlot::Machine, join_path(kMachineInstaller, "Products")},
      {HiveSlot::User, join_path(kUserInstaller, "Products")},
  }};
  for (const auto& [slot, path] : product_roots) {
    const sys::RegKey& root = machine.hive(slot);
    for (const std::string& code : list_subkeys(root, path)) {
      offer(code, read_string_value(root, join_path(path, code), "ProductName").value_or(""));
    }
  }
  for (const std::string& sid : sids) {
    const std::string products = join_path(join_path(kUserData, sid), "Products");
    for (const std::string& code : list_subkeys(hklm, products)) {
      offer(code, read_string_value(hklm, join_path(join_path(products, code), "InstallProperties"), "DisplayName")
                      .value_or(""));
    }
  }
}

// A registration that counts only by its name and its publisher: its code
// has another form than Office's.
bool judged_by_publisher(std::string_view code, std::string_view name) {
  return !has_packed_office_suffix(code) && is_office_entry(name, "");
}

// Offers one registration to the map: Office's by its code's suffix, or by
// an Office-like name of a product that Microsoft published; for a single
// family also of that family and no Click-to-Run component.
void add_installer_product(const EngineContext& ctx, const InstallerPublishers& publishers,
                           const std::vector<std::string>& sids, InstallerProductMap& map, std::string_view code,
                           std::string_view name) {
  if (!has_packed_office_suffix(code)) {
    if (!is_office_entry(name, "")) return;
    // As read when the run started; a registration that appeared since is read now.
    const auto known = publishers.find(ascii_upper(code));
    if (known != publishers.end() ? !known->second : !published_by_microsoft(ctx.machine, sids, code)) return;
  }
  if (ctx.target != ProductFamily::Everything) {
    const std::optional<std::string> guid = code_guid(code);
    const std::string_view subkey = guid ? std::string_view(*guid) : std::string_view();
    if (family_of(subkey, name) != ctx.target || is_click_to_run_component(subkey, name)) return;
  }
  map.emplace(ascii_upper(code), std::string(name));
}

// Deletes a key with its subkeys when it opens for reading; a failure's text
// joins the product's errors. A key that does not open adds nothing.
void delete_key_collect_error(EngineContext& ctx, std::vector<std::string>& errors, HiveSlot slot,
                              const std::string& path) {
  if (!key_exists(ctx.machine.hive(slot), path)) return;
  const Status status = change::delete_key(ctx, slot, path);
  if (!status.ok()) errors.push_back(status.error());
}

// The product's upgrade-code values, and the upgrade-code keys that their
// deletion leaves empty. Records nothing; failures are ignored.
void clean_upgrade_codes(EngineContext& ctx, const std::string& code) {
  constexpr std::array<std::pair<HiveSlot, std::string_view>, 2> kRoots = {{
      {HiveSlot::Machine, "SOFTWARE\\Classes\\Installer\\UpgradeCodes"},
      {HiveSlot::User, "SOFTWARE\\Microsoft\\Installer\\UpgradeCodes"},
  }};
  for (const auto& [slot, root_path] : kRoots) {
    const sys::RegKey& root = ctx.machine.hive(slot);
    for (const std::string& upgrade : list_subkeys(root, root_path)) {
      const std::string path = join_path(root_path, upgrade);
      bool deleted = false;
      for (const std::string& value : list_value_names(root, path)) {
        if (value.size() != code.size() || !equal_ascii_ci(value, code)) continue;
        if (change::delete_value(ctx, slot, path, value).ok()) deleted = true;
      }
      if (deleted && key_is_empty(root, path)) (void)change::delete_key(ctx, slot, path);
    }
  }
}

std::string product_text(const std::string& code, const std::string& name) {
  if (!name.empty()) return name;
  if (auto guid = code_guid(code)) return *guid;
  return code;
}

std::string joined(const std::vector<std::string>& errors) {
  std::string text;
  for (size_t i = 0; i < errors.size(); ++i) {
    if (i > 0) text += kErrorSeparator;
    text += errors[i];
  }
  return text;
}

// One product: its product and feature keys in both hives, its UserData
// keys, its Uninstall keys, then (silently) its upgrade codes.
void remove_product(EngineContext& ctx, const std::vector<std::string>& sids, const std::string& code,
                    const std::string& name) {
  // A dry run looks at none of the keys: the product goes as one item.
  const Status removed = change::act(ctx, [&] {
    std::vector<std::string> errors;
    for (std::string_view kind : {std::string_view("Products"), std::string_view("Features")}) {
      delete_key_collect_error(ctx, errors, HiveSlot::Machine, join_path(join_path(kMachineInstaller, kind), code));
      delete_key_collect_error(ctx, errors, HiveSlot::User, join_path(join_path(kUserInstaller, kind), code));
    }
    for (const std::string& sid : sids) {
      delete_key_collect_error(ctx, errors, HiveSlot::Machine,
                               join_path(join_path(join_path(kUserData, sid), "Products"), code));
    }
    if (auto guid = code_guid(code)) {
      for (const UninstallRoot& root : uninstall_roots()) {
        delete_key_collect_error(ctx, errors, root.hive, join_path(root.path, *guid));
      }
    }
    clean_upgrade_codes(ctx, code);
    return errors.empty() ? Status() : Status::fail(joined(errors));
  });
  change::record(ctx, product_label(), product_text(code, name), removed);
}

// A patch that a product outside the map also lists, under any user: the
// patch and its cached package belong to that product too.
bool patch_is_shared(const EngineContext& ctx, const InstallerProductMap& map, const std::vector<std::string>& sids,
                     const std::string& patch) {
  const sys::RegKey& machine = ctx.machine.hive(HiveSlot::Machine);
  for (const std::string& sid : sids) {
    const std::string products = join_path(join_path(kUserData, sid), "Products");
    for (const std::string& product : list_subkeys(machine, products)) {
      if (map.contains(ascii_upper(product))) continue;
      if (key_exists(machine, join_path(join_path(join_path(products, product), "Patches"), patch))) return true;
    }
  }
  return false;
}

// The length of an existing file, read once more; 0 when that fails.
uint64_t file_length(const std::string& path) {
  sys::FindHandle find;
  sys::FindData data;
  if (sys::find_first_file(system_path(path), find, data) != sys::err::success) return 0;
  return data.size;
}

// A cached package of the removed set: directly inside the Installer folder
// (the parent compared ignoring ASCII case) and an existing file.
bool is_cached_package(const std::string& installer_folder, const std::string& path) {
  const std::optional<std::string> parent = winpath::parent(path);
  if (!parent || parent->size() != installer_folder.size() || !equal_ascii_ci(*parent, installer_folder)) {
    return false;
  }
  return is_existing_file(path);
}

void remove_package(EngineContext& ctx, const std::string& path) {
  const uint64_t size = file_length(path);
  const Status deleted = change::delete_file(ctx, path);
  change::record(ctx, package_label(), path + " (" + format_size(size) + ")", deleted, size);
}

// A cached GUID folder: a name of valid text, 38 bytes, braced, with the
// Office GUID suffix in any letter case.
bool is_office_guid_folder_name(std::string_view name) {
  return is_valid_utf16(wide_from_wtf8(name)) && is_office_guid(name);
}

std::string bars_to_backslashes(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\\';
  }
  return text;
}

}  // namespace

InstallerPublishers read_installer_publishers(const MachineContext& machine) {
  InstallerPublishers publishers;
  const std::vector<std::string> sids = list_subkeys(machine.hive(HiveSlot::Machine), kUserData);
  for_each_registration(machine, sids, [&](const std::string& code, const std::string& name) {
    if (!judged_by_publisher(code, name)) return;
    const std::string upper = ascii_upper(code);
    if (!publishers.contains(upper)) publishers.emplace(upper, published_by_microsoft(machine, sids, code));
  });
  return publishers;
}

const InstallerPublishers& installer_publishers(EngineContext& ctx) {
  if (!ctx.installer_publishers && ctx.shared != nullptr && ctx.shared->installer_publishers) {
    ctx.installer_publishers = ctx.shared->installer_publishers;
  }
  if (!ctx.installer_publishers) {
    ctx.installer_publishers = read_installer_publishers(ctx.machine);
    if (ctx.shared != nullptr) ctx.shared->installer_publishers = ctx.installer_publishers;
  }
  return *ctx.installer_publishers;
}

StepResult remove_installer_registrations(EngineContext& ctx) {
  const bool everything = ctx.target == ProductFamily::Everything;
  // The Microsoft uninstaller has not run yet: what it leaves is looked at
  // after it (the list-of-programs step records the note).
  if (ctx.dry_run && !everything && ctx.survey.record(ctx.target)) return std::nullopt;

  const InstallerPublishers& publishers = installer_publishers(ctx);
  const sys::RegKey& machine = ctx.machine.hive(HiveSlot::Machine);
  const std::vector<std::string> sids = list_subkeys(machine, kUserData);

  // The products.
  InstallerProductMap map;
  for_each_registration(ctx.machine, sids, [&](const std::string& code, const std::string& name) {
    add_installer_product(ctx, publishers, sids, map, code, name);
  });

  // Their cached packages and patches. A patch that a product outside the
  // map still lists, under any user, stays with its cached package and its
  // machine-wide key.
  std::set<std::string> packages;
  std::set<std::pair<std::string, std::string>> patches;
  for (const std::string& sid : sids) {
    for (const auto& [code, name] : map) {
      const std::string base = join_path(join_path(join_path(kUserData, sid), "Products"), code);
      if (auto path = read_string_value(machine, join_path(base, "InstallProperties"), "LocalPackage")) {
        packages.insert(std::move(*path));
      }
      for (const std::string& patch : list_subkeys(machine, join_path(base, "Patches"))) patches.emplace(sid, patch);
    }
  }
  std::map<std::string, bool> shared;  // upper-case patch code -> listed by a product outside the map
  for (const auto& [sid, patch] : patches) {
    const std::string upper = ascii_upper(patch);
    if (!shared.contains(upper)) shared.emplace(upper, patch_is_shared(ctx, map, sids, patch));
  }
  std::set<std::string> kept_packages;  // ASCII lower case
  for (const auto& [sid, patch] : patches) {
    auto path = read_string_value(machine, join_path(join_path(join_path(kUserData, sid), "Patches"), patch),
                                  "LocalPackage");
    if (!path) continue;
    if (shared.at(ascii_upper(patch))) {
      kept_packages.insert(ascii_lower(*path));
    } else {
      packages.insert(std::move(*path));
    }
  }

  for (const auto& [code, name] : map) remove_product(ctx, sids, code, name);

  for (const auto& [sid, patch] : patches) {
    if (shared.at(ascii_upper(patch))) continue;
    remove_key(ctx, HiveSlot::Machine, join_path(join_path(join_path(kUserData, sid), "Patches"), patch));
    remove_key(ctx, HiveSlot::Machine, join_path(join_path(kMachineInstaller, "Patches"), patch));
  }

  if (!everything) return std::nullopt;

  const std::optional<std::string> installer_folder = winpath::join(ctx.machine.system_root, "Installer");
  if (installer_folder) {
    for (const std::string& path : packages) {
      if (kept_packages.contains(ascii_lower(path))) continue;
      if (is_cached_package(*installer_folder, path)) remove_package(ctx, path);
    }
    for (const std::string& folder : list_subdirs(*installer_folder)) {
      if (is_office_guid_folder_name(winpath::file_name(folder))) remove_folder(ctx, folder);
    }
  }
  for (const std::string& name : list_subkeys(machine, kAssemblies)) {
    // Office's own folders only: "C:|Program Files|Microsoft Office Tools|…"
    // is another vendor's.
    if (names_office_folder(bars_to_backslashes(name))) {
      remove_key(ctx, HiveSlot::Machine, join_path(kAssemblies, name));
    }
  }
  return std::nullopt;
}

}  // namespace zv
