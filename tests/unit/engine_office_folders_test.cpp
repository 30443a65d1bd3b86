// Steps 4 and 5 on the simulated machine: Office's folders, the packager lock
// file and the installation caches of every fixed drive; Office's registry
// roots with the add-ins of other programs kept, the virtualisation and
// licensing keys and Click-to-Run's RunOnce commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "engine/office_folders.h"
#include "engine/report.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/machine.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "scenario.h"
#include "text/lower.h"

namespace zv {


namespace {

using sim::Call;
using sim::Fault;
using sim::Root;

constexpr const char* kInUse = "some files are in use; restart the computer and repeat";
constexpr const char* kRunOnce = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kLock = "C:\\ProgramData\\Microsoft\\Office\\ClickToRunPackagerLocker";
constexpr const char* kLocal = "C:\\users\\tester\\AppData\\Local";
constexpr const char* kRoaming = "C:\\users\\tester\\AppData\\Roaming";

ReportItem key(std::string text) { return normal("key", std::move(text)); }

bool below_or_at(std::string_view path, std::string_view folder) {
  const std::string p = ascii_lower(path);
  const std::string f = ascii_lower(folder);
  return p == f || (p.size() > f.size() && p.starts_with(f) && p[f.size()] == '\\');
}

class OfficeFoldersTest : public testing::EngineTest {
 protected:
  // A run with the context of the machine as it is now.
  StepItems run(StepResult (*body)(EngineContext&), bool dry_run, bool user_settings = false) {
    use_machine_context();
    return step(body, {.dry_run = dry_run, .user_settings = user_settings});
  }
  StepItems folders(bool dry_run, bool user_settings = false) {
    return run(remove_office_folders, dry_run, user_settings);
  }
  StepItems registry(bool dry_run, bool user_settings = false) {
    return run(remove_office_registry, dry_run, user_settings);
  }

  // The bytes of the files at and below a folder, as the machine holds them.
  uint64_t folder_bytes(std::string_view folder) const {
    uint64_t total = 0;
    for (const std::string& path : m_.all_paths()) {
      if (!below_or_at(path, folder)) continue;
      auto info = m_.file_info(path);
      if (info && (info->attributes & sys::file::attribute_directory) == 0) total += info->size;
    }
    return total;
  }
  ReportItem folder(std::string path) const {
    std::string text = path + " (" + format_size(folder_bytes(path)) + ")";
    return normal("folder", std::move(text));
  }

  // Every key of both hives, as "HKLM\..." / "HKCU\...".
  std::set<std::string> all_keys() const {
    std::set<std::string> keys;
    collect_keys(Root::LocalMachine, "", "HKLM", keys);
    collect_keys(Root::CurrentUser, "", "HKCU", keys);
    return keys;
  }
  void collect_keys(Root root, const std::string& path, const std::string& shown, std::set<std::string>& keys) const {
    for (const std::string& name : m_.subkey_names(root, path)) {
      const std::string child = path.empty() ? name : path + "\\" + name;
      keys.insert(shown + "\\" + child);
      collect_keys(root, child, shown, keys);
    }
  }

  void setup_base() { testing::windows_base(m_); }
};

// ---- The scenario machines -------------------------------------------------------------

struct ScenarioCase {
  const char* scenario;
  bool user_settings;
  std::vector<std::string> folders;  // in order; the lock file follows them where `lock` is set
  bool lock;
  std::vector<std::string> caches;   // installation-cache packages, after the lock file
  std::vector<ReportItem> registry;
};

std::vector<ScenarioCase> scenario_cases() {
  const std::string shared64 = "C:\\Program Files\\Common Files\\Microsoft Shared\\";
  const std::string shared32 = "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\";
  const std::string data = "C:\\ProgramData\\Microsoft\\";
  const std::string cache = "C:\\MSOCache\\All Users\\";
  const std::vector<std::string> user_folders = {std::string(kLocal) + "\\Microsoft\\Office",
                                                 std::string(kLocal) + "\\Microsoft\\OneNote",
                                                 std::string(kRoaming) + "\\Microsoft\\Office"};
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  auto plus_items = [](std::vector<ReportItem> a, const std::vector<ReportItem>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  const std::vector<std::string> c2r_folders = {"C:\\Program Files\\Microsoft Office", shared64 + "ClickToRun",
                                                data + "ClickToRun", data + "Office\\FFPackageLocker"};
  const std::vector<ReportItem> c2r_keys = {key("HKLM\\SOFTWARE\\Microsoft\\Office"),
                                            key("HKLM\\SOFTWARE\\Microsoft\\AppVISV")};
  const std::vector<ReportItem> c2r_user = {key("HKCU\\SOFTWARE\\Microsoft\\Office\\16.0"),
                                            kept("HKCU\\SOFTWARE\\Microsoft\\Office\\Outlook\\Addins")};

  const std::vector<std::string> msi_folders = {"C:\\Program Files (x86)\\Microsoft Office", shared64 + "OFFICE16",
                                                shared32 + "Source Engine", shared32 + "OFFICE16"};
  const std::vector<std::string> msi_caches = {cache + "{90160000-0011-0000-0000-0000000FF1CE}-C",
                                               cache + "{90160000-0051-0000-0000-0000000FF1CE}-C"};
  const std::vector<ReportItem> msi_keys = {key("HKLM\\SOFTWARE\\Microsoft\\Office"),
                                            key("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Office\\16.0"),
                                            kept("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Office\\Outlook\\Addins"),
                                            kept("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Office\\Word\\Addins")};

  const std::vector<std::string> left_folders = {
      "C:\\Program Files\\Microsoft Office", "C:\\Program Files (x86)\\Microsoft Office", shared64 + "ClickToRun",
      shared32 + "OFFICE15",               data + "ClickToRun",                          data + "Office\\FFPackageLocker",
      data + "OfficeSoftwareProtectionPlatform"};
  const std::vector<std::string> left_caches = {cache + "{90150000-003B-0000-0000-0000000FF1CE}-C",
                                                cache + "{90150000-003B-0409-0000-0000000FF1CE}-C"};
  const std::vector<ReportItem> left_keys_before_run_once = {
      key("HKLM\\SOFTWARE\\Microsoft\\Office"), key("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Office")};
  const std::vector<ReportItem> left_keys_after = {
      key("HKLM\\SOFTWARE\\Microsoft\\AppVISV"), key("HKLM\\SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform"),
      normal("value", std::string("HKLM\\") + kRunOnce + "\\Delete Cached Update Binary")};

  const std::vector<ReportItem> look_keys = {kept("HKLM\\SOFTWARE\\Microsoft\\Office\\Outlook\\Addins"),
                                             kept("HKLM\\SOFTWARE\\Microsoft\\Office\\Outlook\\FormRegions"),
                                             kept("HKLM\\SOFTWARE\\Microsoft\\Office\\Word\\Addins")};
  const std::vector<ReportItem> look_user = {kept("HKCU\\SOFTWARE\\Microsoft\\Office\\Outlook\\Addins"),
                                             kept("HKCU\\SOFTWARE\\Microsoft\\Office\\Word\\Addins")};

  return {
      {"c2r365", false, c2r_folders, true, {}, c2r_keys},
      {"c2r365", true, plus(c2r_folders, user_folders), true, {},
       {c2r_keys[0], c2r_user[0], c2r_user[1], c2r_keys[1]}},
      {"msi2016", false, msi_folders, false, msi_caches, msi_keys},
      {"msi2016", true, plus(msi_folders, user_folders), false, msi_caches,
       plus_items(msi_keys, {key("HKCU\\SOFTWARE\\Microsoft\\Office")})},
      {"leftovers", false, left_folders, true, left_caches, plus_items(left_keys_before_run_once, left_keys_after)},
      {"leftovers", true, plus(left_folders, {std::string(kLocal) + "\\Microsoft\\Office",
                                              std::string(kRoaming) + "\\Microsoft\\Office"}),
       true, left_caches,
       plus_items(plus_items(left_keys_before_run_once, {key("HKCU\\SOFTWARE\\Microsoft\\Office")}), left_keys_after)},
      {"lookalikes", false, {}, false, {}, look_keys},
      {"lookalikes", true, {}, false, {}, plus_items(look_keys, look_user)},
      {"clean", true, {}, false, {}, {}},
  };
}

class OfficeFoldersScenario : public OfficeFoldersTest, public ::testing::WithParamInterface<size_t> {
 protected:
  OfficeFoldersScenario() : case_(scenario_cases()[GetParam()]) { testing::load_scenario(m_, case_.scenario); }

  std::vector<ReportItem> expected_folder_items() const {
    std::vector<ReportItem> items;
    for (const std::string& path : case_.folders) items.push_back(folder(path));
    if (case_.lock) items.push_back(normal("file", kLock));
    for (const std::string& path : case_.caches) items.push_back(folder(path));
    return items;
  }
  uint64_t expected_bytes() const {
    uint64_t total = 0;
    for (const std::string& path : case_.folders) total += folder_bytes(path);
    for (const std::string& path : case_.caches) total += folder_bytes(path);
    return total;
  }

  ScenarioCase case_;
};

TEST_P(OfficeFoldersScenario, DryRunListsWhatGoesAndChangesNothing) {
  const std::vector<ReportItem> expected = expected_folder_items();
  const uint64_t bytes = expected_bytes();
  const std::vector<std::string> paths = m_.all_paths();
  const std::set<std::string> keys = all_keys();

  const StepItems step4 = folders(true, case_.user_settings);
  const StepItems step5 = registry(true, case_.user_settings);
  EXPECT_EQ(step4.items, expected);
  EXPECT_EQ(step4.removed_bytes, bytes);
  EXPECT_EQ(step5.items, case_.registry);
  EXPECT_EQ(step5.removed_bytes, 0u);  // the registry step removes no folders
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.all_paths(), paths);
  EXPECT_EQ(all_keys(), keys);
}

TEST_P(OfficeFoldersScenario, LiveRunRemovesTheSameAndNothingElse) {
  const std::vector<ReportItem> expected = expected_folder_items();
  const uint64_t bytes = expected_bytes();
  const std::vector<std::string> paths_before = m_.all_paths();
  const std::set<std::string> keys_before = all_keys();

  const StepItems step4 = folders(false, case_.user_settings);
  const StepItems step5 = registry(false, case_.user_settings);
  EXPECT_EQ(step4.items, expected);
  EXPECT_EQ(step4.removed_bytes, bytes);
  EXPECT_EQ(step5.items, case_.registry);
  EXPECT_EQ(step5.removed_bytes, 0u);

  // What may go: the folders and packages recorded, the lock file, and the
  // installation-cache folders of C:\ once they are empty.
  std::vector<std::string> gone = case_.folders;
  gone.insert(gone.end(), case_.caches.begin(), case_.caches.end());
  if (case_.lock) gone.push_back(kLock);
  if (!case_.caches.empty()) gone.push_back("C:\\MSOCache");
  const std::vector<std::string> paths_after = m_.all_paths();
  const std::set<std::string> after(paths_after.begin(), paths_after.end());
  for (const std::string& path : paths_before) {
    const bool may_go = std::any_of(gone.begin(), gone.end(), [&](const std::string& g) { return below_or_at(path, g); });
    if (may_go) {
      EXPECT_FALSE(m_.exists(path)) << path;
    } else {
      EXPECT_TRUE(after.count(path)) << "removed: " << path;
    }
  }

  std::vector<std::string> gone_keys;
  for (const ReportItem& item : case_.registry) {
    if (item.label == "key") gone_keys.push_back(item.text);
  }
  const std::set<std::string> keys_after = all_keys();
  for (const std::string& k : keys_before) {
    const bool may_go =
        std::any_of(gone_keys.begin(), gone_keys.end(), [&](const std::string& g) { return below_or_at(k, g); });
    EXPECT_EQ(keys_after.count(k) == 0, may_go) << k;
  }
  std::set<std::string> folded_after;
  for (const std::string& k : keys_after) folded_after.insert(ascii_lower(k));
  for (const ReportItem& item : case_.registry) {
    if (item.kind == ItemKind::Kept) {
      EXPECT_TRUE(folded_after.count(ascii_lower(item.text))) << item.text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, OfficeFoldersScenario, ::testing::Range<size_t>(0, scenario_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                           const ScenarioCase c = scenario_cases()[param.param];
                           return std::string(c.scenario) + (c.user_settings ? "_settings" : "");
                         });

// The programs that only look like Office lose nothing, not even a value:
// their add-in registrations are kept whole and no folder of theirs is
// named like one of Office's.
TEST_F(OfficeFoldersTest, LookalikesLoseNothingInALiveRun) {
  testing::load_scenario(m_, "lookalikes");
  const std::vector<std::string> paths = m_.all_paths();
  const std::set<std::string> keys = all_keys();
  const auto grammarly = m_.value_data(Root::CurrentUser, "Software\\Microsoft\\Office\\Word\\Addins\\GrammarlyAddIn.Connect",
                                       "Manifest");
  ASSERT_TRUE(grammarly.has_value());

  EXPECT_TRUE(folders(false, true).items.empty());
  const StepItems step5 = registry(false, true);
  EXPECT_EQ(step5.items.size(), 5u);
  EXPECT_TRUE(std::all_of(step5.items.begin(), step5.items.end(),
                          [](const ReportItem& i) { return i.kind == ItemKind::Kept; }));
  EXPECT_TRUE(changes().empty()) << changes().front();
  EXPECT_EQ(m_.all_paths(), paths);
  EXPECT_EQ(all_keys(), keys);
  EXPECT_EQ(m_.value_data(Root::CurrentUser, "Software\\Microsoft\\Office\\Word\\Addins\\GrammarlyAddIn.Connect",
                          "Manifest"),
            grammarly);
  EXPECT_TRUE(m_.exists("C:\\Program Files\\Microsoft Office Tools\\Fabrikam Templates\\templates.exe"));
  EXPECT_TRUE(m_.exists("C:\\Program Files\\Common Files\\Microsoft Shared\\VSTO\\10.0\\VSTOInstaller.exe"));
}

// ---- Folders on small machines ---------------------------------------------------------

TEST_F(OfficeFoldersTest, ProgramFoldersGoThreePerProgramFolderInOrder) {
  setup_base();
  const char* names[] = {"Microsoft Office", "Microsoft Office 15", "Microsoft Office 16"};
  std::vector<ReportItem> expected;
  uint64_t size = 1000;
  for (const char* base : {"C:\\Program Files", "C:\\Program Files (x86)"}) {
    for (const char* name : names) {
      const std::string path = std::string(base) + "\\" + name;
      m_.add_file(path + "\\x\\f.dll", size);
      size *= 3;
      expected.push_back(folder(path));
    }
  }
  m_.add_file("C:\\Program Files\\Microsoft Office Tools\\tool.exe", 10);  // not one of Office's names
  m_.add_file("C:\\Program Files\\Microsoft Office 17\\x.dll", 10);

  const StepItems items = folders(false);
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 1000u * (1 + 3 + 9 + 27 + 81 + 243));
  EXPECT_TRUE(m_.exists("C:\\Program Files\\Microsoft Office Tools\\tool.exe"));
  EXPECT_TRUE(m_.exists("C:\\Program Files\\Microsoft Office 17\\x.dll"));
  EXPECT_FALSE(m_.exists("C:\\Program Files (x86)\\Microsoft Office 16"));
}

// "Microsoft Shared": ClickToRun and Source Engine first, then, in listing
// order, the subfolders whose upper case begins with "OFFICE1".
TEST_F(OfficeFoldersTest, SharedOfficeFoldersAreChosenByTheirUpperCaseName) {
  setup_base();
  const std::string shared = "C:\\Program Files\\Common Files\\Microsoft Shared\\";
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"Office16", true},
      {"OFFICE15", true},
      {"office1", true},
      {"O\xEF\xAC\x83" "ce16", true},      // "O", the ligature "ffi", "ce16": upper case "OFFICE16"
      {"Of\xEF\xAC\x81" "ce14", true},     // the ligature "fi"
      {"Off\xC4\xB1" "ce16", true},        // dotless i upper-cases to "I"
      {"Office", false},
      {"OfficeSoftwareProtectionPlatform", false},
      {"MyOffice16", false},
      {"Offic\xC3\xA9" "16", false},        // "é" is no "E"
      {"OFFICE16\xED\xA0\x80", false},      // an unpaired surrogate: no valid name, counts as empty
      {"VSTO", false},
  };
  for (const Case& c : cases) m_.add_file(shared + c.name + "\\a.dll", 100);
  m_.add_file(shared + "ClickToRun\\c.dll", 7);
  m_.add_file(shared + "Source Engine\\OSE.EXE", 9);
  m_.add_file(shared + "Office17.lnk", 1);  // a file, not a folder
  m_.add_junction(shared + "Office18", "C:\\Data\\Elsewhere");
  m_.add_file("C:\\Data\\Elsewhere\\keep.dll", 5);

  const StepItems items = folders(false);
  // In listing order: names compare by UTF-16 units with ASCII letters
  // upper-cased, so "OFFICE1" < "OFFICE15" < "OFFICE16" < "OFF\u0131..." <
  // "OF\uFB01..." < "O\uFB03...".
  std::vector<ReportItem> expected = {normal("folder", shared + "ClickToRun (" + format_size(7) + ")"),
                                      normal("folder", shared + "Source Engine (" + format_size(9) + ")")};
  for (const char* name : {"office1", "OFFICE15", "Office16", "Off\xC4\xB1" "ce16", "Of\xEF\xAC\x81" "ce14",
                           "O\xEF\xAC\x83" "ce16"}) {
    expected.push_back(normal("folder", shared + name + " (" + format_size(100) + ")"));
  }
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 7u + 9u + 600u);
  for (const Case& c : cases) EXPECT_EQ(m_.exists(shared + c.name), !c.removed) << c.name;
  EXPECT_TRUE(m_.exists(shared + "Office17.lnk"));
  EXPECT_TRUE(m_.exists(shared + "Office18"));
  EXPECT_TRUE(m_.exists("C:\\Data\\Elsewhere\\keep.dll"));
}

TEST_F(OfficeFoldersTest, UserDataFoldersOnlyWithSettingsAndNeverBelowAnEmptyAppData) {
  setup_base();
  const std::string office_local = std::string(kLocal) + "\\Microsoft\\Office";
  const std::string onenote = std::string(kLocal) + "\\Microsoft\\OneNote";
  const std::string office_roaming = std::string(kRoaming) + "\\Microsoft\\Office";
  m_.add_file(office_local + "\\16.0\\a.dat", 10);
  m_.add_file(onenote + "\\16.0\\b.dat", 20);
  m_.add_file(office_roaming + "\\Recent\\c.dat", 30);
  m_.add_file(std::string(kRoaming) + "\\Microsoft\\Templates\\Normal.dotm", 40);

  StepItems without = folders(true, false);
  EXPECT_TRUE(without.items.empty());
  EXPECT_EQ(without.removed_bytes, 0u);

  StepItems with = folders(true, true);
  EXPECT_EQ(with.items, (std::vector<ReportItem>{folder(office_local), folder(onenote), folder(office_roaming)}));
  EXPECT_EQ(with.removed_bytes, 60u);

  // With LOCALAPPDATA unset only the roaming folder is left.
  m_.unset_env("LOCALAPPDATA");
  StepItems roaming_only = folders(false, true);
  EXPECT_EQ(roaming_only.items, (std::vector<ReportItem>{folder(office_roaming)}));
  EXPECT_TRUE(m_.exists(office_local + "\\16.0\\a.dat"));
  EXPECT_FALSE(m_.exists(office_roaming));
  EXPECT_TRUE(m_.exists(std::string(kRoaming) + "\\Microsoft\\Templates\\Normal.dotm"));
}

TEST_F(OfficeFoldersTest, PackagerLockFileIsAFileItemWithoutBytes) {
  setup_base();
  m_.add_file(kLock, 4096, sys::file::attribute_readonly);
  StepItems dry = folders(true);
  EXPECT_EQ(dry.items, (std::vector<ReportItem>{normal("file", kLock)}));
  EXPECT_EQ(dry.removed_bytes, 0u);
  EXPECT_TRUE(changes().empty());

  StepItems live = folders(false);
  EXPECT_EQ(live.items, (std::vector<ReportItem>{normal("file", kLock)}));
  EXPECT_FALSE(m_.exists(kLock));
}

TEST_F(OfficeFoldersTest, PackagerLockFileThatCannotBeDeletedFailsWithTheSystemReason) {
  setup_base();
  m_.add_file(kLock, 0);
  m_.hold_open(kLock);
  set_language(Language::Ukrainian);
  StepItems live = folders(false);
  EXPECT_EQ(live.items,
            (std::vector<ReportItem>{failed("файл", std::string(kLock) + " — " + os_error_text(sys::err::sharing_violation))}));
  EXPECT_TRUE(m_.exists(kLock));
}

TEST_F(OfficeFoldersTest, PackagerLockThatIsAFolderIsNoFile) {
  setup_base();
  m_.add_folder(kLock);
  EXPECT_TRUE(folders(false).items.empty());
  EXPECT_TRUE(m_.exists(kLock));
}

// The installation caches of every fixed drive: the Office packages go, the
// emptied cache folders disappear without an item, a cache that still holds
// something else stays; other drive types are not looked at.
TEST_F(OfficeFoldersTest, InstallationCachesOfEveryFixedDrive) {
  setup_base();
  m_.set_drive('D', sys::file::drive_fixed, 1ull << 30);
  m_.set_drive('E', 2, 1ull << 30);  // removable
  const std::string c_pkg = "C:\\MSOCache\\All Users\\{90160000-0011-0000-0000-0000000FF1CE}-C";
  const std::string d_pkg = "D:\\MSOCache\\All Users\\{90150000-003b-0000-0000-0000000ff1ce}-d";
  const std::string d_other = "D:\\MSOCache\\All Users\\{12345678-0000-0000-0000-0000000FF1CE}";  // no "-" after
  const std::string e_pkg = "E:\\MSOCache\\All Users\\{90160000-0011-0000-0000-0000000FF1CE}-E";
  m_.add_folder("C:\\MSOCache", sys::file::attribute_hidden);
  m_.add_file(c_pkg + "\\ProPlusWW.msi", 1500, sys::file::attribute_hidden);
  m_.add_file(c_pkg + "\\ProPsWW.cab", 20000, sys::file::attribute_hidden);
  m_.add_file(d_pkg + "\\PrjProWW.msi", 300);
  m_.add_file(d_other + "\\keep.msi", 50);
  m_.add_file(e_pkg + "\\x.msi", 70);

  StepItems dry = folders(true);
  const std::vector<ReportItem> expected = {folder(c_pkg), folder(d_pkg)};
  EXPECT_EQ(dry.items, expected);
  EXPECT_EQ(dry.removed_bytes, 21800u);
  EXPECT_TRUE(changes().empty());

  StepItems live = folders(false);
  EXPECT_EQ(live.items, expected);
  EXPECT_EQ(live.removed_bytes, 21800u);
  EXPECT_FALSE(m_.exists("C:\\MSOCache"));  // emptied: gone without an item
  EXPECT_FALSE(m_.exists(d_pkg));
  EXPECT_TRUE(m_.exists(d_other + "\\keep.msi"));  // still holds another folder
  EXPECT_TRUE(m_.exists(e_pkg + "\\x.msi"));
}

TEST_F(OfficeFoldersTest, CacheFolderWithAnythingElseOrNoPackagesStays) {
  setup_base();
  const std::string pkg = "C:\\MSOCache\\All Users\\{90160000-0011-0000-0000-0000000FF1CE}-C";
  m_.add_file(pkg + "\\a.msi", 10);
  m_.add_file("C:\\MSOCache\\readme.txt", 1);  // All Users empties, MSOCache does not
  m_.add_folder("D:\\MSOCache\\All Users");    // D: fixed, nothing to remove: both are empty
  m_.set_drive('D', sys::file::drive_fixed, 1ull << 30);
  m_.add_folder("C:\\Data");
  m_.add_junction("D:\\MSOCache\\All Users\\Link", "C:\\Data");
  m_.add_folder("F:\\MSOCache\\All Users");  // F: fixed, both folders empty
  m_.set_drive('F', sys::file::drive_fixed, 1ull << 30);

  // A dry run removes no empty cache folder either.
  EXPECT_EQ(folders(true).items, (std::vector<ReportItem>{folder(pkg)}));
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.exists("F:\\MSOCache\\All Users"));

  StepItems live = folders(false);
  EXPECT_EQ(live.items, (std::vector<ReportItem>{folder(pkg)}));
  EXPECT_FALSE(m_.exists("C:\\MSOCache\\All Users"));
  EXPECT_TRUE(m_.exists("C:\\MSOCache\\readme.txt"));
  // The junction keeps D:'s "All Users" from being empty.
  EXPECT_TRUE(m_.exists("D:\\MSOCache\\All Users\\Link"));
  EXPECT_TRUE(m_.exists("C:\\Data"));
  EXPECT_FALSE(m_.exists("F:\\MSOCache"));
}

TEST_F(OfficeFoldersTest, CacheFoldersThatAreLinksAreNeverRemoved) {
  setup_base();
  m_.add_folder("C:\\Data\\EmptyTarget");
  m_.add_junction("C:\\MSOCache", "C:\\Data\\EmptyTarget");
  folders(false);
  EXPECT_TRUE(m_.exists("C:\\MSOCache"));
  EXPECT_TRUE(m_.exists("C:\\Data\\EmptyTarget"));
}

TEST_F(OfficeFoldersTest, FolderThatCannotBeRemovedFailsAndTheStepGoesOn) {
  setup_base();
  const std::string office = "C:\\Program Files\\Microsoft Office";
  const std::string pkg = "C:\\MSOCache\\All Users\\{90160000-0011-0000-0000-0000000FF1CE}-C";
  m_.add_file(office + "\\root\\Office16\\WINWORD.EXE", 2000);
  m_.add_file(office + "\\root\\Office16\\MSO.DLL", 3000);
  m_.hold_open(office + "\\root\\Office16\\MSO.DLL");
  m_.add_file("C:\\ProgramData\\Microsoft\\ClickToRun\\x.dat", 40);
  m_.add_file(pkg + "\\a.msi", 10);
  m_.hold_open(pkg + "\\a.msi");
  m_.add_file(kLock, 0);

  const ReportItem office_item = folder(office);
  const ReportItem pkg_item = folder(pkg);
  StepItems live = folders(false);
  EXPECT_EQ(live.items, (std::vector<ReportItem>{failed("folder", office_item.text + " — " + kInUse),
                                                 folder("C:\\ProgramData\\Microsoft\\ClickToRun"),
                                                 normal("file", kLock),
                                                 failed("folder", pkg_item.text + " — " + kInUse)}));
  EXPECT_EQ(live.removed_bytes, 40u);  // a failed folder counts nothing
  EXPECT_TRUE(m_.exists(office + "\\root\\Office16\\MSO.DLL"));
  EXPECT_TRUE(m_.exists(pkg + "\\a.msi"));
  EXPECT_TRUE(m_.exists("C:\\MSOCache\\All Users"));  // not empty: stays, no item
}

// ---- Registry on small machines --------------------------------------------------------

TEST_F(OfficeFoldersTest, RegistryRootsKeysAndUserRootOnlyWithSettings) {
  setup_base();
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\16.0\\Common", "x", "1");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Wow6432Node\\Microsoft\\Office\\15.0\\Word", "x", "1");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\AppVISV", "a", "1");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform", "Path", "C:\\x");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\OfficeSomethingElse", "a", "1");
  m_.set_string(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Word\\Options", "a", "1");
  m_.set_string(Root::CurrentUser, "Software\\Microsoft\\Office\\Outlook\\Addins\\Vendor.Addin", "Manifest", "m");
  m_.set_string(Root::CurrentUser, "Software\\Microsoft\\Office\\Outlook", "own", "1");

  const std::vector<ReportItem> machine_items = {key("HKLM\\SOFTWARE\\Microsoft\\Office"),
                                                 key("HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Office"),
                                                 key("HKLM\\SOFTWARE\\Microsoft\\AppVISV"),
                                                 key("HKLM\\SOFTWARE\\Microsoft\\OfficeSoftwareProtectionPlatform")};
  StepItems without = registry(false, false);
  EXPECT_EQ(without.items, machine_items);
  EXPECT_EQ(without.removed_bytes, 0u);
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office"));
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Wow6432Node\\Microsoft\\Office"));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Wow6432Node\\Microsoft"));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Microsoft\\OfficeSomethingElse"));
  EXPECT_TRUE(m_.key_exists(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Word\\Options"));

  StepItems with = registry(false, true);
  EXPECT_EQ(with.items, (std::vector<ReportItem>{key("HKCU\\SOFTWARE\\Microsoft\\Office\\16.0"),
                                                 kept("HKCU\\SOFTWARE\\Microsoft\\Office\\Outlook\\Addins")}));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0"));
  EXPECT_FALSE(m_.value_exists(Root::CurrentUser, "Software\\Microsoft\\Office\\Outlook", "own"));
  EXPECT_TRUE(m_.value_exists(Root::CurrentUser, "Software\\Microsoft\\Office\\Outlook\\Addins\\Vendor.Addin",
                              "Manifest"));
}

TEST_F(OfficeFoldersTest, RunOnceCommandsOfTheClickToRunClient) {
  setup_base();
  const char* c2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
  m_.set_string(Root::LocalMachine, kRunOnce, "Delete Cached Update Binary",
                std::string("cmd.exe /c del \"") + c2r + "\"");
  m_.set_string(Root::LocalMachine, kRunOnce, "DeleteInstallerTemp", "cmd.exe /c del C:\\Windows\\Temp\\x.exe");
  m_.set_dword(Root::LocalMachine, kRunOnce, "OFFICECLICKTORUN cleanup", 1);  // no text: the name alone counts
  m_.set_dword(Root::LocalMachine, kRunOnce, "Numbers", 7);
  m_.set_string(Root::LocalMachine, kRunOnce, "Office", "ClickToRun.exe");  // only "office clicktorun" with the space
  m_.set_string(Root::LocalMachine, kRunOnce, "Updater", "C:\\X\\OfficeClickToRun.exe /update", sys::reg::expand_sz);
  const std::string prefix = std::string("HKLM\\") + kRunOnce + "\\";
  const std::vector<ReportItem> expected = {normal("value", prefix + "Delete Cached Update Binary"),
                                            normal("value", prefix + "OFFICECLICKTORUN cleanup"),
                                            normal("value", prefix + "Updater")};

  EXPECT_EQ(registry(true).items, expected);
  EXPECT_TRUE(changes().empty());

  StepItems live = registry(false);
  EXPECT_EQ(live.items, expected);
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, kRunOnce, "Delete Cached Update Binary"));
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, kRunOnce, "OFFICECLICKTORUN cleanup"));
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, kRunOnce, "Updater"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, kRunOnce, "DeleteInstallerTemp"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, kRunOnce, "Numbers"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, kRunOnce, "Office"));
}

TEST_F(OfficeFoldersTest, RunOnceValueThatCannotBeDeletedFailsAndTheNextGoes) {
  setup_base();
  m_.set_string(Root::LocalMachine, kRunOnce, "A", "officeclicktorun.exe /a");
  m_.set_string(Root::LocalMachine, kRunOnce, "B", "officeclicktorun.exe /b");
  m_.add_fault({Call::RegDeleteValue, std::string("HKLM\\") + kRunOnce + "\\A", sys::err::access_denied});
  m_.add_fault({Call::RegDeleteKey, "HKLM\\SOFTWARE\\Microsoft\\AppVISV", sys::err::access_denied});
  m_.add_fault({Call::RegDeleteTree, "HKLM\\SOFTWARE\\Microsoft\\AppVISV", sys::err::access_denied});
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Microsoft\\AppVISV");
  set_language(Language::Ukrainian);

  const std::string prefix = std::string("HKLM\\") + kRunOnce + "\\";
  StepItems live = registry(false);
  ASSERT_EQ(live.items.size(), 3u);
  EXPECT_EQ(live.items[0].kind, ItemKind::Failed);
  EXPECT_EQ(live.items[0].label, "ключ");
  EXPECT_TRUE(live.items[0].text.starts_with("HKLM\\SOFTWARE\\Microsoft\\AppVISV — ")) << live.items[0].text;
  EXPECT_EQ(live.items[1], failed("значення", prefix + "A — " + os_error_text(sys::err::access_denied)));
  EXPECT_EQ(live.items[2], normal("значення", prefix + "B"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, kRunOnce, "A"));
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, kRunOnce, "B"));
}

}  // namespace
}  // namespace zv
