// Step 9 on the simulated machine: which Installer registrations count as
// Office's, their keys in both hives, patches (shared ones kept), cached
// packages and their bytes, GUID folders, assemblies, the silent
// upgrade-code clean-up, dry runs and the scenario machines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "engine/installer.h"
#include "engine/report.h"
#include "engine_fixture.h"
#include "office/rules.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/machine.h"
#include "os/sys_files.h"
#include "scenario.h"
#include "text/language.h"

namespace zv {


namespace {

using sim::Call;
using sim::Fault;
using sim::Root;

constexpr const char* kHklm = "HKLM";
constexpr const char* kProducts = "SOFTWARE\\Classes\\Installer\\Products\\";
constexpr const char* kFeatures = "SOFTWARE\\Classes\\Installer\\Features\\";
constexpr const char* kPatches = "SOFTWARE\\Classes\\Installer\\Patches\\";
constexpr const char* kUpgrade = "SOFTWARE\\Classes\\Installer\\UpgradeCodes\\";
constexpr const char* kUserProducts = "SOFTWARE\\Microsoft\\Installer\\Products\\";
constexpr const char* kUserFeatures = "SOFTWARE\\Microsoft\\Installer\\Features\\";
constexpr const char* kUserUpgrade = "SOFTWARE\\Microsoft\\Installer\\UpgradeCodes\\";
constexpr const char* kUserData = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kUninstall32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kAssemblies = "SOFTWARE\\Classes\\Installer\\Win32Assemblies\\";
constexpr const char* kInstaller = "C:\\Windows\\Installer\\";
constexpr const char* kSystem = "S-1-5-18";

// Packed codes and their GUIDs.
constexpr const char* kProPlus = "00006109110000000000000000F01FEC";  // {90160000-0011-0000-0000-0000000FF1CE}
constexpr const char* kProPlusGuid = "{90160000-0011-0000-0000-0000000FF1CE}";
constexpr const char* kVisio = "00006109150000000000000000F01FEC";    // {90160000-0051-...}
constexpr const char* kC2rComponent = "00006109C80000000100000000F01FEC";  // group 008c
constexpr const char* kSevenZip = "96F071321C0420723210000010000000";

ReportItem product(std::string text, ItemKind kind = ItemKind::Normal) { return {std::move(text), "product", kind}; }
ReportItem key(std::string path, ItemKind kind = ItemKind::Normal) {
  return {std::string(kHklm) + "\\" + path, "key", kind};
}
ReportItem package(const std::string& path, uint64_t size, ItemKind kind = ItemKind::Normal) {
  return {path + " (" + format_size(size) + ")", "package", kind};
}

std::string s(const char* a, const std::string& b) { return std::string(a) + b; }

class InstallerTest : public testing::EngineTest {
 protected:
  InstallerTest() { use_machine_context(); }

  void use_machine_context() {
    EngineTest::use_machine_context();
    machine_.system_root = "C:\\Windows";
  }

  StepItems run(ProductFamily target, bool dry_run) {
    return step(remove_installer_registrations, {.target = target, .dry_run = dry_run});
  }

  // A per-machine product: its product and feature keys, its UserData
  // InstallProperties (DisplayName, Publisher, LocalPackage when given).
  void add_product(const std::string& code, const std::string& name, const std::string& publisher = "",
                   const std::string& package = "") {
    m_.set_string(Root::LocalMachine, s(kProducts, code), "ProductName", name);
    m_.set_string(Root::LocalMachine, s(kFeatures, code), "Feature", "");
    const std::string props = s(kUserData, std::string(kSystem) + "\\Products\\" + code + "\\InstallProperties");
    m_.set_string(Root::LocalMachine, props, "DisplayName", name);
    if (!publisher.empty()) m_.set_string(Root::LocalMachine, props, "Publisher", publisher);
    if (!package.empty()) m_.set_string(Root::LocalMachine, props, "LocalPackage", package);
  }
  void add_patch(const std::string& product_code, const std::string& patch, const std::string& package = "") {
    m_.create_key(Root::LocalMachine, s(kUserData, std::string(kSystem) + "\\Products\\" + product_code +
                                                       "\\Patches\\" + patch));
    m_.create_key(Root::LocalMachine, s(kPatches, patch + "\\SourceList"));
    const std::string patch_key = s(kUserData, std::string(kSystem) + "\\Patches\\" + patch);
    if (package.empty()) {
      m_.create_key(Root::LocalMachine, patch_key);
    } else {
      m_.set_string(Root::LocalMachine, patch_key, "LocalPackage", package);
    }
  }
  bool hklm(const std::string& path) const { return m_.key_exists(Root::LocalMachine, path); }
  bool registered(const std::string& code) const {
    return hklm(s(kProducts, code)) || hklm(s(kFeatures, code)) ||
           hklm(s(kUserData, std::string(kSystem) + "\\Products\\" + code));
  }
};

Items sorted(Items items) {
  std::sort(items.begin(), items.end(), [](const ReportItem& a, const ReportItem& b) { return a.text < b.text; });
  return items;
}

// ---- Which registrations are Office's ---------------------------------------------

// A code with the packed Office suffix counts whatever its name; any other
// code needs an Office-like name and Microsoft as publisher. Codes that are
// no packed GUID (wrong length, non-hex characters) never count by their
// suffix and never name an Uninstall key.
TEST_F(InstallerTest, ProductFilterTable) {
  struct Case {
    const char* code;
    const char* name;
    const char* publisher;
    const char* text;  // the item's text; nullptr: the registration stays
  };
  const Case cases[] = {
      {kProPlus, "Anything at all", "", "Anything at all"},
      {"00006109b10090400000000000f01fec", "", "", "{90160000-001B-0409-0000-0000000FF1CE}"},
      {kSevenZip, "7-Zip 23.01", "Igor Pavlov", nullptr},
      {"16A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "SoftMaker Office Professional 2021", "SoftMaker Software GmbH", nullptr},
      {"26A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "Microsoft Office Web Components", "", nullptr},
      {"36A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "Microsoft Office 2003 Web Components", "Microsoft Corporation",
       "Microsoft Office 2003 Web Components"},
      {"46A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "Contoso Tools for Microsoft Office", "Contoso, not Microsoft", nullptr},
      // "Microsoft" must be the publisher's whole first word.
      {"56A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "OfficeBridge for Microsoft Office", "Microsoftware Solutions GmbH",
       nullptr},
      {"66A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7", "Microsoft Office Live Add-in 1.5", "microsoft corp.",
       "Microsoft Office Live Add-in 1.5"},
      {"0006109110000000000000000F01FEC", "", "", nullptr},    // 31 characters
      {"000006109110000000000000000F01FEC", "", "", nullptr},  // 33 characters
      {"ZZZZZZZZZZZZZZZZZZZZ000000F01FEC", "", "", nullptr},   // not hexadecimal
      // No GUID: counts by its name and publisher, and names no Uninstall key.
      {"GGGGGGGGGGGGGGGGGGGG000000F01FEC", "Microsoft Office Stray", "Microsoft Corporation",
       "Microsoft Office Stray"},
  };
  for (const Case& c : cases) add_product(c.code, c.name, c.publisher);
  // Uninstall keys named by the GUID a naive conversion of the non-hex codes
  // would give must never be reached.
  m_.create_key(Root::LocalMachine, s(kUninstall, "{ZZZZZZZZ-ZZZZ-ZZZZ-ZZZZ-0000000FF1CE}"));
  m_.create_key(Root::LocalMachine, s(kUninstall, "{GGGGGGGG-GGGG-GGGG-GGGG-0000000FF1CE}"));
  m_.create_key(Root::LocalMachine, s(kUninstall, kProPlusGuid));

  const StepItems got = run(ProductFamily::Everything, false);
  Items expected;
  for (const Case& c : cases) {
    if (c.text) expected.push_back(product(c.text));
    EXPECT_EQ(registered(c.code), c.text == nullptr) << c.code;
  }
  EXPECT_EQ(sorted(got.items), sorted(expected));
  EXPECT_EQ(got.removed_bytes, 0u);
  EXPECT_FALSE(hklm(s(kUninstall, kProPlusGuid)));
  EXPECT_TRUE(hklm(s(kUninstall, "{ZZZZZZZZ-ZZZZ-ZZZZ-ZZZZ-0000000FF1CE}")));
  EXPECT_TRUE(hklm(s(kUninstall, "{GGGGGGGG-GGGG-GGGG-GGGG-0000000FF1CE}")));
}

// For one family only that family's products go, and never a Click-to-Run
// component; the others' keys stay untouched.
TEST_F(InstallerTest, SingleFamilyTakesOnlyItsOwnProducts) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016");
  add_product(kVisio, "Microsoft Visio Professional 2016");
  add_product(kC2rComponent, "Office 16 Click-to-Run Extensibility Component");
  add_product("00006109DD0000000100000000F01FEC", "");  // group 00dd: a component by its code alone

  EXPECT_EQ(run(ProductFamily::Visio, false).items, (Items{product("Microsoft Visio Professional 2016")}));
  EXPECT_FALSE(registered(kVisio));
  EXPECT_TRUE(registered(kProPlus));
  EXPECT_TRUE(registered(kC2rComponent));
  EXPECT_TRUE(registered("00006109DD0000000100000000F01FEC"));

  m_.clear_changes();
  EXPECT_EQ(run(ProductFamily::Office, false).items,
            (Items{product("Microsoft Office Professional Plus 2016")}));
  EXPECT_TRUE(registered(kC2rComponent));
}

// Every key of a product goes: both hives' product and feature keys, each
// user's UserData key, the Uninstall keys of the three roots; per-user
// products are found in the User hive.
TEST_F(InstallerTest, EveryKeyOfAProductGoes) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016");
  m_.set_string(Root::CurrentUser, s(kUserProducts, kProPlus), "ProductName", "ignored: the first name stays");
  m_.create_key(Root::CurrentUser, s(kUserFeatures, kProPlus));
  m_.create_key(Root::LocalMachine, s(kUserData, std::string("S-1-5-21-1-2-3-1001\\Products\\") + kProPlus));
  for (const char* root : {kUninstall, kUninstall32}) m_.create_key(Root::LocalMachine, s(root, kProPlusGuid));
  m_.create_key(Root::CurrentUser, s(kUninstall, kProPlusGuid));
  // Only in the User hive, without a name.
  m_.create_key(Root::CurrentUser, s(kUserProducts, kVisio));

  EXPECT_EQ(run(ProductFamily::Everything, false).items,
            (Items{product("Microsoft Office Professional Plus 2016"),
                   product("{90160000-0051-0000-0000-0000000FF1CE}")}));
  EXPECT_FALSE(registered(kProPlus));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, s(kUserProducts, kProPlus)));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, s(kUserFeatures, kProPlus)));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, s(kUserProducts, kVisio)));
  EXPECT_FALSE(hklm(s(kUserData, std::string("S-1-5-21-1-2-3-1001\\Products\\") + kProPlus)));
  EXPECT_TRUE(hklm(s(kUserData, "S-1-5-21-1-2-3-1001\\Products")));
  EXPECT_FALSE(hklm(s(kUninstall, kProPlusGuid)));
  EXPECT_FALSE(hklm(s(kUninstall32, kProPlusGuid)));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, s(kUninstall, kProPlusGuid)));
}

// Registrations with values missing: no name anywhere (the braced GUID),
// a UserData key without InstallProperties, a LocalPackage that names no
// file. None fails, none widens what is removed.
TEST_F(InstallerTest, RegistrationsWithMissingValues) {
  m_.create_key(Root::LocalMachine, s(kProducts, kProPlus));                       // no ProductName
  m_.create_key(Root::LocalMachine, s(kUserData, std::string(kSystem) + "\\Products\\" + kVisio));  // no properties
  m_.set_string(Root::LocalMachine, s(kUserData, std::string(kSystem) + "\\Products\\" + kC2rComponent +
                                                     "\\InstallProperties"),
                "LocalPackage", "C:\\Windows\\Installer\\gone.msi");
  m_.set_dword(Root::LocalMachine, s(kProducts, kSevenZip), "ProductName", 7);  // not text: reads as absent
  m_.add_file("C:\\Windows\\Installer\\other.msi", 100);

  const StepItems got = run(ProductFamily::Everything, false);
  EXPECT_EQ(got.items, (Items{product(kProPlusGuid), product("{90160000-0051-0000-0000-0000000FF1CE}"),
                              product("{90160000-008C-0000-1000-0000000FF1CE}")}));
  EXPECT_EQ(got.removed_bytes, 0u);
  EXPECT_TRUE(hklm(s(kProducts, kSevenZip)));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\other.msi"));
}

// Every deletion failure of a product's keys is collected into its one
// Failed item; the other products go on.
TEST_F(InstallerTest, KeyFailuresJoinIntoOneFailedProduct) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016");
  add_product(kVisio, "Microsoft Visio Professional 2016");
  m_.add_fault({Call::RegDeleteTree, s("HKLM\\", s(kProducts, kProPlus)), 5});
  m_.add_fault({Call::RegDeleteKey, s("HKLM\\", s(kProducts, kProPlus)), 5});
  m_.add_fault({Call::RegDeleteTree, s("HKLM\\", s(kFeatures, kProPlus)), 5});
  m_.add_fault({Call::RegDeleteKey, s("HKLM\\", s(kFeatures, kProPlus)), 5});

  const StepItems got = run(ProductFamily::Everything, false);
  ASSERT_EQ(got.items.size(), 2u);
  EXPECT_EQ(got.items[0].kind, ItemKind::Failed);
  const std::string denied = "Access is denied. (os error 5)";
  EXPECT_EQ(got.items[0].text, "Microsoft Office Professional Plus 2016 — " + denied + "; " + denied);
  EXPECT_EQ(got.items[1], product("Microsoft Visio Professional 2016"));
  EXPECT_FALSE(hklm(s(kUserData, std::string(kSystem) + "\\Products\\" + kProPlus)));  // the rest went
  EXPECT_FALSE(registered(kVisio));
}

// ---- Upgrade codes ----------------------------------------------------------------

// The product's value goes from every upgrade code of both hives; a key
// left empty goes too, one that still lists another product stays. Nothing
// of it is recorded, and its failures change nothing else.
TEST_F(InstallerTest, UpgradeCodesAreCleanedSilently) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016");
  const std::string lower = "00006109110000000000000000f01fec";
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A1"), lower, "");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A2"), kProPlus, "");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A2"), kSevenZip, "");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A3"), kSevenZip, "");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A4"), std::string(kProPlus) + "0", "");  // one longer
  m_.set_string(Root::CurrentUser, s(kUserUpgrade, "B1"), kProPlus, "");
  m_.set_string(Root::CurrentUser, s(kUserUpgrade, "B2"), kProPlus, "");
  m_.create_key(Root::CurrentUser, s(kUserUpgrade, "B2\\child"));

  EXPECT_EQ(run(ProductFamily::Everything, false).items,
            (Items{product("Microsoft Office Professional Plus 2016")}));
  EXPECT_FALSE(hklm(s(kUpgrade, "A1")));
  ASSERT_TRUE(hklm(s(kUpgrade, "A2")));
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, s(kUpgrade, "A2"), kProPlus));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, s(kUpgrade, "A2"), kSevenZip));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, s(kUpgrade, "A3"), kSevenZip));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, s(kUpgrade, "A4"), std::string(kProPlus) + "0"));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, s(kUserUpgrade, "B1")));
  EXPECT_TRUE(m_.key_exists(Root::CurrentUser, s(kUserUpgrade, "B2\\child")));
  EXPECT_FALSE(m_.value_exists(Root::CurrentUser, s(kUserUpgrade, "B2"), kProPlus));
}

TEST_F(InstallerTest, UpgradeCodeFailuresAreIgnored) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A1"), kProPlus, "");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A2"), kProPlus, "");
  m_.add_fault({Call::RegDeleteValue, s("HKLM\\", s(kUpgrade, std::string("A1\\") + kProPlus)), 5});

  EXPECT_EQ(run(ProductFamily::Everything, false).items,
            (Items{product("Microsoft Office Professional Plus 2016")}));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, s(kUpgrade, "A1"), kProPlus));  // not deleted, not emptied
  EXPECT_FALSE(hklm(s(kUpgrade, "A2")));
}

// ---- Patches ----------------------------------------------------------------------

// A patch of Office products only goes with both keys and, for Everything,
// its cached package. A patch that a product outside the removed set also
// lists stays with its keys and package: for one family a product of another
// family, for Everything a product that is not Office's.
TEST_F(InstallerTest, SharedPatchesStay) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016", "Microsoft Corporation", s(kInstaller, "a.msi"));
  add_product(kVisio, "Microsoft Visio Professional 2016", "Microsoft Corporation", s(kInstaller, "v.msi"));
  add_product(kSevenZip, "7-Zip 23.01", "Igor Pavlov", s(kInstaller, "z.msi"));
  const std::string own = "2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2";
  const std::string with_visio = "1A8E2D5CF6B3C9A4D8E7F1A2B3C4D5E6";
  const std::string with_7zip = "3C5D7E9F1A2B3C4D5E6F7A8B9C0D1E2F";
  add_patch(kProPlus, own, s(kInstaller, "own.msp"));
  add_patch(kProPlus, with_visio, s(kInstaller, "visio.msp"));
  add_patch(kVisio, with_visio);
  add_patch(kProPlus, with_7zip, s(kInstaller, "7zip.msp"));
  add_patch(kSevenZip, with_7zip);
  for (const char* file : {"a.msi", "v.msi", "z.msi", "own.msp", "visio.msp", "7zip.msp"}) {
    m_.add_file(s(kInstaller, file), 1000, sys::file::attribute_readonly);
  }
  const std::string sid_patches = s(kUserData, std::string(kSystem) + "\\Patches\\");

  // Office alone: the patch Visio shares stays, and so does the 7-Zip one.
  EXPECT_EQ(run(ProductFamily::Office, false).items,
            (Items{product("Microsoft Office Professional Plus 2016"), key(sid_patches + own), key(kPatches + own)}));
  EXPECT_TRUE(hklm(sid_patches + with_visio));
  EXPECT_TRUE(hklm(kPatches + with_visio));
  EXPECT_TRUE(hklm(sid_patches + with_7zip));
  for (const char* file : {"a.msi", "own.msp", "visio.msp", "7zip.msp"}) {
    EXPECT_TRUE(m_.exists(s(kInstaller, file))) << file << ": packages go only for Everything";
  }

  // Everything: Visio's patch goes now, 7-Zip's still stays.
  add_product(kProPlus, "Microsoft Office Professional Plus 2016", "Microsoft Corporation", s(kInstaller, "a.msi"));
  add_patch(kProPlus, with_7zip, s(kInstaller, "7zip.msp"));
  const StepItems got = run(ProductFamily::Everything, false);
  EXPECT_EQ(got.items, (Items{product("Microsoft Office Professional Plus 2016"),
                              product("Microsoft Visio Professional 2016"), key(sid_patches + with_visio),
                              key(kPatches + with_visio), package(s(kInstaller, "a.msi"), 1000),
                              package(s(kInstaller, "v.msi"), 1000), package(s(kInstaller, "visio.msp"), 1000)}));
  EXPECT_EQ(got.removed_bytes, 3000u);
  EXPECT_TRUE(hklm(sid_patches + with_7zip));
  EXPECT_TRUE(hklm(kPatches + with_7zip));
  EXPECT_TRUE(m_.exists(s(kInstaller, "7zip.msp")));
  EXPECT_TRUE(m_.exists(s(kInstaller, "z.msi")));
  EXPECT_TRUE(registered(kSevenZip));
}

// Another user's product that lists the patch keeps it as well: Windows
// Installer shares a patch between the products of all users.
TEST_F(InstallerTest, APatchSharedWithAnotherUsersProductStays) {
  const std::string user_sid = "S-1-5-21-1000-1000-1000-1001";
  const std::string patch = "4D6E8F0A1B2C3D4E5F6A7B8C9D0E1F2A";
  add_product(kProPlus, "Microsoft Office Professional Plus 2016", "Microsoft Corporation", s(kInstaller, "a.msi"));
  add_patch(kProPlus, patch, s(kInstaller, "shared.msp"));
  // Contoso's per-user product, registered for the interactive user only.
  const std::string contoso = "76A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7";
  const std::string contoso_key = s(kUserData, user_sid + "\\Products\\" + contoso);
  m_.set_string(Root::LocalMachine, contoso_key + "\\InstallProperties", "DisplayName", "Contoso Office Tools 2.3");
  m_.set_string(Root::LocalMachine, contoso_key + "\\InstallProperties", "Publisher", "Contoso Ltd.");
  m_.create_key(Root::LocalMachine, contoso_key + "\\Patches\\" + patch);
  m_.set_string(Root::LocalMachine, s(kUserData, user_sid + "\\Patches\\" + patch), "LocalPackage",
                s(kInstaller, "shared.msp"));
  for (const char* file : {"a.msi", "shared.msp"}) m_.add_file(s(kInstaller, file), 1000);
  const std::string system_patch = s(kUserData, std::string(kSystem) + "\\Patches\\" + patch);

  for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Office}) {
    SCOPED_TRACE(static_cast<int>(target));
    add_product(kProPlus, "Microsoft Office Professional Plus 2016", "Microsoft Corporation", s(kInstaller, "a.msi"));
    add_patch(kProPlus, patch, s(kInstaller, "shared.msp"));
    const StepItems got = run(target, false);
    Items expected = {product("Microsoft Office Professional Plus 2016")};
    if (target == ProductFamily::Everything) expected.push_back(package(s(kInstaller, "a.msi"), 1000));
    EXPECT_EQ(got.items, expected);
    EXPECT_TRUE(hklm(system_patch));
    EXPECT_TRUE(hklm(s(kPatches, patch)));
    EXPECT_TRUE(hklm(contoso_key + "\\Patches\\" + patch));
    EXPECT_TRUE(m_.exists(s(kInstaller, "shared.msp")));
  }
}

// ---- Cached packages, GUID folders, assemblies -----------------------------------

// Only files directly in the Installer folder go; the bytes are the sum of
// what this step removed, a failed deletion is one Failed item and counts
// nothing.
TEST_F(InstallerTest, CachedPackagesAndTheirBytes) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016", "", s(kInstaller, "one.msi"));
  add_product("00006109B10090400000000000F01FEC", "Word MUI", "", "c:\\windows\\installer\\TWO.msi");
  add_product("00006109F10090400000000000F01FEC", "Proofing", "", "C:\\Windows\\Installer\\sub\\three.msi");
  add_product("00006109E60090400000000000F01FEC", "Shared MUI", "", "C:\\Temp\\four.msi");
  add_product("00006109A20000000100000000F01FEC", "64-bit", "", s(kInstaller, "folder.msi"));
  add_product("00006109450090400000000000F01FEC", "Visio MUI", "", s(kInstaller, "busy.msi"));
  add_product(kSevenZip, "7-Zip", "", s(kInstaller, "7zip.msi"));
  m_.add_file(s(kInstaller, "one.msi"), 1500000, 1);
  m_.add_file(s(kInstaller, "two.msi"), 2500);
  m_.add_file("C:\\Windows\\Installer\\sub\\three.msi", 7);
  m_.add_file("C:\\Temp\\four.msi", 9);
  m_.add_folder(s(kInstaller, "folder.msi"));
  m_.add_file(s(kInstaller, "busy.msi"), 11);
  m_.add_file(s(kInstaller, "7zip.msi"), 13);
  m_.hold_open(s(kInstaller, "busy.msi"));

  // The dry run counts what it would remove and changes nothing.
  StepItems dry = run(ProductFamily::Everything, true);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(dry.removed_bytes, 1500000u + 2500u + 11u);

  const StepItems got = run(ProductFamily::Everything, false);
  std::vector<ReportItem> packages;
  for (const ReportItem& item : got.items) {
    if (item.label == "package") packages.push_back(item);
  }
  ASSERT_EQ(packages.size(), 3u);
  // In the set's byte order; the file held open fails with the system's text.
  EXPECT_EQ(packages[0].kind, ItemKind::Failed);
  EXPECT_EQ(packages[0].text, package(s(kInstaller, "busy.msi"), 11).text + " — " + os_error_text(32));
  EXPECT_EQ(packages[1], package(s(kInstaller, "one.msi"), 1500000));
  EXPECT_EQ(packages[2], package("c:\\windows\\installer\\TWO.msi", 2500));
  EXPECT_EQ(got.removed_bytes, 1500000u + 2500u);
  for (const char* path : {"C:\\Windows\\Installer\\sub\\three.msi", "C:\\Temp\\four.msi",
                           "C:\\Windows\\Installer\\folder.msi", "C:\\Windows\\Installer\\busy.msi",
                           "C:\\Windows\\Installer\\7zip.msi"}) {
    EXPECT_TRUE(m_.exists(path)) << path;
  }
  EXPECT_FALSE(m_.exists(s(kInstaller, "one.msi")));
  EXPECT_FALSE(m_.exists(s(kInstaller, "two.msi")));
}

TEST_F(InstallerTest, GuidFoldersAndAssemblies) {
  m_.add_file("C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000ff1ce}\\wordicon.exe", 100);
  m_.add_file("C:\\Windows\\Installer\\{90160000-0011-0000-0000-000000FF1CE}\\a.exe", 1);    // 37 bytes
  m_.add_file("C:\\Windows\\Installer\\{90160000-0011-0000-0000-00000000FF1CE}\\a.exe", 1);  // 39 bytes
  m_.add_file("C:\\Windows\\Installer\\{D1A5E2B7-3C4F-4A69-8B7E-0C1D2E3F4A5B}\\icon.exe", 1);
  m_.add_file("C:\\Windows\\Installer\\$PatchCache$\\Managed\\00006109110000000000000000F01FEC\\WINWORD.EXE", 5);
  m_.create_key(Root::LocalMachine, s(kAssemblies, "C:|Program Files (x86)|Microsoft Office|Office16|MSOXMLED.EXE\\x"));
  m_.create_key(Root::LocalMachine, s(kAssemblies, "Global"));
  m_.create_key(Root::LocalMachine, s(kAssemblies, "C:|Program Files|LibreOffice|program|soffice.exe"));
  // Office's own folders only: "Microsoft Office Tools" is another vendor's.
  m_.create_key(Root::LocalMachine,
                s(kAssemblies, "C:|Program Files|Microsoft Office Tools|Fabrikam Templates|Fabrikam.Templates.dll"));
  m_.create_key(Root::LocalMachine, s(kAssemblies, "C:|Program Files|Microsoft Office 15|root|Office15|OUTLOOK.EXE"));

  const StepItems dry = run(ProductFamily::Everything, true);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(dry.removed_bytes, 100u);
  EXPECT_EQ(run(ProductFamily::Everything, false),
            (StepItems{{{"C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000ff1ce} (" + format_size(100) + ")",
                         "folder", ItemKind::Normal},
                        key(s(kAssemblies, "C:|Program Files (x86)|Microsoft Office|Office16|MSOXMLED.EXE")),
                        key(s(kAssemblies, "C:|Program Files|Microsoft Office 15|root|Office15|OUTLOOK.EXE"))},
                       100}));
  EXPECT_TRUE(
      hklm(s(kAssemblies, "C:|Program Files|Microsoft Office Tools|Fabrikam Templates|Fabrikam.Templates.dll")));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\{90160000-0011-0000-0000-000000FF1CE}"));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\{90160000-0011-0000-0000-00000000FF1CE}"));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\{D1A5E2B7-3C4F-4A69-8B7E-0C1D2E3F4A5B}"));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\$PatchCache$\\Managed\\00006109110000000000000000F01FEC\\WINWORD.EXE"));
  EXPECT_TRUE(hklm(s(kAssemblies, "Global")));
  EXPECT_TRUE(hklm(s(kAssemblies, "C:|Program Files|LibreOffice|program|soffice.exe")));

  // For a single family none of these is looked at.
  m_.add_file("C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000FF1CE}\\x.exe", 1);
  EXPECT_EQ(run(ProductFamily::Office, false).items, Items{});
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000FF1CE}\\x.exe"));
}

// ---- Dry runs and the languages -----------------------------------------------------

TEST_F(InstallerTest, DryRuns) {
  add_product(kProPlus, "Microsoft Office Professional Plus 2016", "", s(kInstaller, "a.msi"));
  add_patch(kProPlus, "2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2");
  m_.set_string(Root::LocalMachine, s(kUpgrade, "A1"), kProPlus, "");
  m_.add_file(s(kInstaller, "a.msi"), 4096);

  // A product still installed: the uninstaller has not run, nothing is listed.
  survey_.records[family_index(ProductFamily::Office)] = ProductRecord{};
  EXPECT_EQ(run(ProductFamily::Office, true), StepItems{});
  EXPECT_TRUE(changes().empty());

  // Gone already: its registrations and patch keys, no packages.
  survey_.records[family_index(ProductFamily::Office)].reset();
  const std::string patch_key =
      s(kUserData, std::string(kSystem) + "\\Patches\\2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2");
  EXPECT_EQ(run(ProductFamily::Office, true),
            (StepItems{{product("Microsoft Office Professional Plus 2016"), key(patch_key),
                        key(s(kPatches, "2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2"))},
                       0}));
  EXPECT_TRUE(changes().empty());

  // Everything lists the package too and counts it.
  set_language(Language::Ukrainian);
  const StepItems all = run(ProductFamily::Everything, true);
  EXPECT_TRUE(changes().empty());
  ASSERT_EQ(all.items.size(), 4u);
  EXPECT_EQ(all.items[0].label, "продукт");
  EXPECT_EQ(all.items[1].label, "ключ");
  EXPECT_EQ(all.items[3].label, "пакет");
  EXPECT_EQ(all.items[3].text, s(kInstaller, "a.msi") + " (" + format_size(4096) + ")");
  EXPECT_EQ(all.removed_bytes, 4096u);
  EXPECT_TRUE(m_.exists(s(kInstaller, "a.msi")));
  EXPECT_TRUE(registered(kProPlus));
}

// ---- The scenario machines ----------------------------------------------------------

class InstallerScenario : public InstallerTest {
 protected:
  void load(std::string_view name) {
    testing::load_scenario(m_, name);
    use_machine_context();
    survey_ = survey_products(machine_);
    m_.clear_changes();
  }
};

TEST_F(InstallerScenario, Msi2016Everything) {
  load("msi2016");
  const StepItems dry = run(ProductFamily::Everything, true);
  EXPECT_TRUE(changes().empty());

  const StepItems got = run(ProductFamily::Everything, false);
  EXPECT_EQ(dry, got);
  const std::vector<std::string> office = {
      "00006109110000000000000000F01FEC", "00006109150000000000000000F01FEC", "00006109450090400000000000F01FEC",
      "00006109A20000000100000000F01FEC", "00006109B10090400000000000F01FEC", "00006109E60090400000000000F01FEC",
      "00006109F10090400000000000F01FEC"};
  size_t products = 0;
  for (const ReportItem& item : got.items) products += item.label == "product" ? 1 : 0;
  EXPECT_EQ(products, office.size());
  for (const std::string& code : office) EXPECT_FALSE(registered(code)) << code;
  EXPECT_TRUE(registered(kSevenZip));
  EXPECT_TRUE(hklm(s(kUpgrade, "96F071321C0420720000000040000000")));
  EXPECT_FALSE(hklm(s(kUpgrade, "C1B8A2F4E3D9F5C46A7B8C9D0E1F2A3B")));
  EXPECT_FALSE(hklm(s(kUpgrade, "E3D0C4B6A5F1B7E48C9DAEBFC0D1E2F3")));
  EXPECT_FALSE(hklm(s(kPatches, "1A8E2D5CF6B3C9A4D8E7F1A2B3C4D5E6")));
  EXPECT_FALSE(hklm(s(kPatches, "2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2")));
  EXPECT_FALSE(hklm(s(kUninstall32, kProPlusGuid)));
  EXPECT_TRUE(hklm(s(kUninstall, "{23170F69-40C1-2702-2301-000001000000}")));
  EXPECT_FALSE(hklm(s(kAssemblies, "C:|Program Files (x86)|Microsoft Office|Office16|MSOXMLED.EXE")));
  EXPECT_TRUE(hklm(s(kAssemblies, "Global")));

  uint64_t package_bytes = 0;
  for (const char* file : {"1a2b3c.msi", "1a2b41.msi", "1a2b4b.msi", "1a2b50.msi", "1a2b55.msi", "1a2b5f.msi",
                           "1a2b64.msi", "4a6c2e.msp", "4a6c33.msp"}) {
    EXPECT_FALSE(m_.exists(s(kInstaller, file))) << file;
  }
  for (const ReportItem& item : got.items) {
    EXPECT_NE(item.kind, ItemKind::Failed) << item.text;
  }
  package_bytes = 1585152u + 2592768u + 5918720u + 3031040u + 1163264u + 851968u + 1134592u + 6737920u + 9310208u;
  const uint64_t folder_bytes = 1183744u + 3517440u + 3343360u + 1207808u + 1011712u + 1310720u + 1196032u +
                                1128448u + 1060864u + 1155072u;
  EXPECT_EQ(got.removed_bytes, package_bytes + folder_bytes);
  EXPECT_TRUE(m_.exists(s(kInstaller, "6d1f2.msi")));
  EXPECT_FALSE(m_.exists("C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000FF1CE}"));
  EXPECT_FALSE(m_.exists("C:\\Windows\\Installer\\{90160000-0051-0000-0000-0000000FF1CE}"));
  EXPECT_TRUE(m_.exists("C:\\Windows\\Installer\\$PatchCache$\\Managed\\00006109110000000000000000F01FEC\\16.0.4266\\WINWORD.EXE"));
}

// Both products are installed: a dry run for either lists nothing; once the
// uninstaller has gone, Office's own patch goes and the one Visio shares
// stays.
TEST_F(InstallerScenario, Msi2016SingleProduct) {
  load("msi2016");
  EXPECT_EQ(run(ProductFamily::Office, true), StepItems{});
  EXPECT_EQ(run(ProductFamily::Visio, true), StepItems{});
  EXPECT_TRUE(changes().empty());

  const StepItems got = run(ProductFamily::Office, false);
  EXPECT_EQ(got.removed_bytes, 0u);
  EXPECT_FALSE(registered("00006109110000000000000000F01FEC"));
  EXPECT_TRUE(registered(kVisio));
  EXPECT_TRUE(registered("00006109450090400000000000F01FEC"));
  EXPECT_FALSE(hklm(s(kPatches, "2B1F3A7ED4C9F5E4A8B6C7D8E9F0A1B2")));
  EXPECT_TRUE(hklm(s(kPatches, "1A8E2D5CF6B3C9A4D8E7F1A2B3C4D5E6")));
  EXPECT_TRUE(m_.exists(s(kInstaller, "1a2b3c.msi")));
  EXPECT_TRUE(hklm(s(kUpgrade, "96F071321C0420720000000040000000")));
  EXPECT_FALSE(hklm(s(kUpgrade, "C1B8A2F4E3D9F5C46A7B8C9D0E1F2A3B")));
  EXPECT_TRUE(hklm(s(kUpgrade, "E3D0C4B6A5F1B7E48C9DAEBFC0D1E2F3")));
}

// Nothing on this machine is Office's: SoftMaker's Office-like name does not
// make its registration or cached package Office's.
TEST_F(InstallerScenario, LookalikesKeepEverything) {
  for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Office}) {
    load("lookalikes");
    EXPECT_EQ(run(target, true), StepItems{});
    EXPECT_EQ(run(target, false), StepItems{});
    EXPECT_TRUE(changes().empty());
    EXPECT_TRUE(registered("16A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7"));
    EXPECT_TRUE(hklm(s(kUninstall, "{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}")));
    EXPECT_TRUE(m_.exists(s(kInstaller, "9b3f7.msi")));
    EXPECT_TRUE(m_.exists(s(kInstaller, "5e1d3.msi")));
  }
}

TEST_F(InstallerScenario, LeftoversEverything) {
  load("leftovers");
  const StepItems got = run(ProductFamily::Everything, false);
  for (const char* code : {"00005109B30000000000000000F01FEC", "00005109B30090400000000000F01FEC",
                           "00006109C80000000100000000F01FEC", "00006109C80090400100000000F01FEC"}) {
    EXPECT_FALSE(registered(code)) << code;
  }
  EXPECT_FALSE(hklm(s(kPatches, "7D6C5B4A9F8EB0A4C9D1E2F3A4B5C6D7")));
  EXPECT_FALSE(hklm(s(kUpgrade, "F4E3D2C1B6A5D7C4E8F9A0B1C2D3E4F5")));
  for (const char* file : {"3b9e1f.msi", "2f3b4a.msi", "2f3b4e.msi", "5d2a7c.msp"}) {
    EXPECT_FALSE(m_.exists(s(kInstaller, file))) << file;
  }
  EXPECT_TRUE(m_.exists(s(kInstaller, "7c4d9.msi")));
  EXPECT_FALSE(m_.exists("C:\\Windows\\Installer\\{90150000-003B-0000-0000-0000000FF1CE}"));
  EXPECT_TRUE(hklm(s(kAssemblies, "Global")));
  EXPECT_FALSE(hklm(s(kAssemblies, "C:|Program Files (x86)|Microsoft Office|Office15|WINPROJ.EXE")));
  EXPECT_EQ(got.removed_bytes, 1114112u + 4784128u + 1376256u + 5242880u + 1196032u);
}

// A product that counts only by its name and its publisher may have that
// publisher only in its Uninstall key, which the list-of-programs step
// deletes before the Installer registrations are looked at (for Everything
// in step 6 before step 9, for one family earlier in the same step): the
// live run removes exactly what the dry run lists.
TEST(InstallerPublishers, DryAndLiveRunsDecideAlike) {
  const std::string code = "86A2C4E8D3B7E5F4A9C1D2E3F4A5B6C7";
  const std::string guid = *packed_to_guid(code);
  const std::string name = "Microsoft Office Live Add-in 1.5";
  auto machine_with_product = [&](sim::Machine& m) {
    testing::load_scenario(m, "clean");
    m.set_string(Root::LocalMachine, s(kProducts, code), "ProductName", name);
    const std::string props = s(kUserData, std::string(kSystem) + "\\Products\\" + code + "\\InstallProperties");
    m.set_string(Root::LocalMachine, props, "DisplayName", name);  // no publisher here
    m.set_string(Root::LocalMachine, s(kUninstall, guid), "DisplayName", name);
    m.set_string(Root::LocalMachine, s(kUninstall, guid), "Publisher", "Microsoft Corporation");
  };
  for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Office}) {
    SCOPED_TRACE(static_cast<int>(target));
    std::array<testing::PlanRun, 2> runs;  // dry, live
    for (bool dry_run : {true, false}) {
      sim::Machine m;
      sim::SimInstall install(m);
      machine_with_product(m);
      testing::MachineRun run({.target = target, .dry_run = dry_run}, survey_products(build_machine_context()));
      testing::PlanRun& got = runs[dry_run ? 0 : 1];
      got = run.engine.plan();
      EXPECT_EQ(got.outcome, RunOutcome::Completed);
      if (dry_run) {
        EXPECT_TRUE(m.changes().empty());
      } else {
        EXPECT_FALSE(m.key_exists(Root::LocalMachine, s(kProducts, code)));
        EXPECT_FALSE(m.key_exists(Root::LocalMachine, s(kUserData, std::string(kSystem) + "\\Products\\" + code)));
      }
    }
    EXPECT_EQ(runs[0].outcomes, runs[1].outcomes);
    size_t listed = 0;
    for (const StepOutcome& step : runs[1].outcomes) {
      listed += static_cast<size_t>(std::count(step->items.begin(), step->items.end(), product(name)));
    }
    EXPECT_EQ(listed, 1u);
  }
}

TEST_F(InstallerScenario, CleanAndClickToRun) {
  load("clean");
  EXPECT_EQ(run(ProductFamily::Everything, false), StepItems{});
  EXPECT_TRUE(changes().empty());

  load("c2r365");
  const StepItems got = run(ProductFamily::Everything, true);
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(got.removed_bytes, 4784128u + 1376256u + 962560u + 466944u);
  EXPECT_EQ(run(ProductFamily::Everything, false), got);
  EXPECT_FALSE(m_.exists(s(kInstaller, "2f3b4a.msi")));
}

}  // namespace
}  // namespace zv
