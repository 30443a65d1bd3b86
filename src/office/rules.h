// The text rules that decide what counts as Office: Office-like uninstall
// entries, Click-to-Run components, the family of an entry, Office folders,
// the program of a command line, GUID forms, and the programs of each family.
// Pure functions: no state, no system access.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "office/product.h"

namespace zv {

struct ProductToRemove {
  std::string product_id;
  std::string culture;  // may be empty
  bool operator==(const ProductToRemove&) const = default;
};

// Program stems of each family, in order.
std::span<const std::string_view> family_executables(ProductFamily family);

bool contains_ci(std::string_view haystack, std::string_view needle);
bool is_office_path(std::string_view path);
// Like is_office_path, and an Office GUID counts too, but "\Microsoft Office"
// only as a whole folder name or with a version number ("Microsoft Office",
// "Microsoft Office 15"): another vendor's "C:\Program Files\Microsoft Office
// Tools" is not Office's. For link targets and association commands, where
// other programs' files must never be mistaken for Office's.
bool names_office_folder(std::string_view text);
std::optional<std::string> exe_from_command(std::string_view command);
bool is_office_guid(std::string_view text);
std::optional<std::string> guid_group2(std::string_view text);
std::optional<std::string> packed_to_guid(std::string_view packed);
std::optional<ProductToRemove> parse_productstoremove(std::string_view command);
bool is_office_entry(std::string_view display_name, std::string_view subkey);
// The key name alone marks an Office registration: it holds "O365",
// "ProPlusRetail" or "ClickToRun", or ends with the Office GUID tail, both
// compared by full lower-casing.
bool is_office_key_name(std::string_view subkey);
// "Microsoft" is the whole first word of a publisher text ("Microsoft",
// "Microsoft Corporation", "microsoft corp."), so "Microsoftware Solutions
// GmbH" is another vendor.
bool is_microsoft_publisher(std::string_view publisher);
// A registration (an Uninstall entry) is Microsoft's own: by its publisher
// when it names one; only an entry without a publisher is judged by its key
// name. Another vendor's product that names Office in its key
// ("FabrikamO365Backup") or its display name stays its vendor's.
bool is_microsoft_registration(std::string_view subkey, std::string_view publisher);
bool is_click_to_run_component(std::string_view subkey, std::string_view display_name);
ProductFamily family_of(std::string_view subkey, std::string_view display_name);
std::optional<std::string_view> app_name(std::string_view stem);

// Swaps the two characters of every pair ("ab12" -> "ba21"); a final odd
// character stays.
std::string swap_char_pairs(std::string_view text);

}  // namespace zv
