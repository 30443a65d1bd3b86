// Steps 6 and 8 on the simulated machine: Office's entries in the list of
// installed programs, the Start-menu shortcuts of the chosen families and
// the Office folders of the Start menu that they leave empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/programs_shortcuts.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/error.h"
#include "os/machine.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "os/sys_shell.h"
#include "scenario.h"

namespace zv {
namespace {


constexpr const char* kAllUsers = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
constexpr const char* kUser = "C:\\Users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kUninstall32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kOffice16 = "C:\\Program Files\\Microsoft Office\\root\\Office16";

constexpr ProductFamily kOffice = ProductFamily::Office;
constexpr ProductFamily kVisio = ProductFamily::Visio;
constexpr ProductFamily kProject = ProductFamily::Project;
constexpr ProductFamily kEverything = ProductFamily::Everything;
constexpr ProductFamily kTargets[] = {kOffice, kVisio, kProject, kEverything};

std::string in(const char* folder, const std::string& rest) { return std::string(folder) + "\\" + rest; }
std::string office_program(const char* exe) { return in(kOffice16, exe); }


// The texts of the items with this label, in recording order.
std::vector<std::string> texts(const StepItems& items, std::string_view label) {
  std::vector<std::string> out;
  for (const ReportItem& i : items.items) {
    if (i.label == label) out.push_back(i.text);
  }
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class ProgramsShortcutsTest : public EngineTest {
 protected:
  ProgramsShortcutsTest() {
    machine_.program_data = "C:\\ProgramData";
    machine_.roaming_app_data = "C:\\Users\\tester\\AppData\\Roaming";
  }

  StepItems entries(ProductFamily target, bool dry_run) {
    return step(remove_program_entries, {.target = target, .dry_run = dry_run});
  }
  StepItems shortcuts(ProductFamily target, bool dry_run) {
    return step(remove_shortcuts, {.target = target, .dry_run = dry_run});
  }

  // A machine of one of the committed scenarios, with its context and survey.
  void scenario(const char* name) {
    testing::load_scenario(m_, name);
    use_machine_context();
    survey_ = survey_products(machine_);
  }

  void installed(ProductFamily family) { survey_.records[family_index(family)] = ProductRecord{}; }

  void entry(sim::Root root, const char* uninstall_root, const std::string& subkey, const std::string& name,
             const std::optional<std::string>& publisher = "Microsoft Corporation") {
    const std::string key = in(uninstall_root, subkey);
    m_.create_key(root, key);
    if (!name.empty()) m_.set_string(root, key, "DisplayName", name);
    if (publisher) m_.set_string(root, key, "Publisher", *publisher);
  }
  bool entry_exists(sim::Root root, const char* uninstall_root, const std::string& subkey) const {
    return m_.key_exists(root, in(uninstall_root, subkey));
  }

};

// ---- List of programs ---------------------------------------------------------------

TEST_F(ProgramsShortcutsTest, AnInstalledProductOnlyGetsTheNoteInADryRun) {
  scenario("c2r365");
  for (ProductFamily family : {kOffice, kVisio, kProject}) {
    SCOPED_TRACE(static_cast<int>(family));
    EXPECT_EQ(entries(family, true).items,
              std::vector<ReportItem>{
                  note("checks for left-over entries after the standard uninstall")});
  }
  set_language(Language::Ukrainian);
  EXPECT_EQ(entries(kOffice, true).items,
            std::vector<ReportItem>{
                note("після штатного видалення перевірить, чи не лишилося записів")});
  // Everything never waits for an uninstaller: the entries themselves.
  EXPECT_EQ(texts(entries(kEverything, true), "запис").size(), 8u);
  EXPECT_TRUE(changes().empty());
}

TEST_F(ProgramsShortcutsTest, EntriesOfEachTargetOnTheScenarioMachines) {
  struct Case {
    const char* scenario;
    ProductFamily target;
    std::vector<std::string> texts;
  };
  const std::string kSuite = "Microsoft 365 Apps for enterprise - en-us";
  const std::string kSuiteUk = "Microsoft 365 Apps для підприємств - uk-ua";
  const std::string kProject13 = "Microsoft Project Professional 2013";
  const std::vector<Case> cases = {
      // Nothing installed any more: the leftovers are listed, the same
      // product once per root.
      {"leftovers", kOffice, {kSuite}},
      {"leftovers", kVisio, {}},
      {"leftovers", kProject, {kProject13, kProject13}},
      {"leftovers", kEverything, {kSuite, kProject13, kProject13}},
      {"c2r365",
       kEverything,
       {kSuite, kSuiteUk, "Microsoft Project Professional 2016 - en-us",
        "Microsoft Visio Professional 2016 - en-us", "Office 16 Click-to-Run Licensing Component",
        "Office 16 Click-to-Run Extensibility Component", "Office 16 Click-to-Run Localization Component",
        "Office 16 Click-to-Run Extensibility Component 64-bit Registration"}},
      {"clean", kEverything, {}},
      {"clean", kOffice, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " " + std::to_string(static_cast<int>(c.target)));
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, c.scenario);
    use_machine_context();
    survey_ = survey_products(machine_);
    EXPECT_EQ(texts(entries(c.target, true), "entry"), c.texts);
    EXPECT_TRUE(machine.changes().empty());
  }
}

TEST_F(ProgramsShortcutsTest, ASingleProductKeepsClickToRunComponentsAndOtherFamilies) {
  const char* kSuite = "O365ProPlusRetail - en-us";
  const char* kLicensing = "{90160000-007E-0000-1000-0000000FF1CE}";
  const char* kExtensibility = "{90160000-008C-0000-0000-0000000FF1CE}";  // a component by its GUID alone
  const char* kVisioSuite = "VisioProRetail - en-us";
  entry(sim::Root::LocalMachine, kUninstall, kSuite, "Microsoft 365 Apps for enterprise - en-us");
  entry(sim::Root::LocalMachine, kUninstall, kLicensing, "Office 16 Click-to-Run Licensing Component");
  entry(sim::Root::LocalMachine, kUninstall, kExtensibility, "Office 16 Extensibility Component");
  entry(sim::Root::LocalMachine, kUninstall, kVisioSuite, "Microsoft Visio Professional 2016 - en-us");
  entry(sim::Root::LocalMachine, kUninstall, "7-Zip", "7-Zip 23.01 (x64)", "Igor Pavlov");

  EXPECT_EQ(texts(entries(kOffice, false), "entry"),
            std::vector<std::string>{"Microsoft 365 Apps for enterprise - en-us"});
  EXPECT_FALSE(entry_exists(sim::Root::LocalMachine, kUninstall, kSuite));
  for (const char* kept : {kLicensing, kExtensibility, kVisioSuite}) {
    EXPECT_TRUE(entry_exists(sim::Root::LocalMachine, kUninstall, kept)) << kept;
  }
  // Everything takes the components and the other families too, and leaves
  // other programs.
  EXPECT_EQ(texts(entries(kEverything, false), "entry"),
            (std::vector<std::string>{"Microsoft Visio Professional 2016 - en-us",
                                      "Office 16 Click-to-Run Licensing Component",
                                      "Office 16 Extensibility Component"}));
  EXPECT_EQ(m_.subkey_names(sim::Root::LocalMachine, kUninstall), std::vector<std::string>{"7-Zip"});
}

TEST_F(ProgramsShortcutsTest, EntriesOfEveryRootAreDeletedAndFailuresRecorded) {
  const std::string kSuite = "{90160000-0011-0000-0000-0000000FF1CE}";
  entry(sim::Root::LocalMachine, kUninstall, kSuite, "");  // no display name: the subkey stands for it
  entry(sim::Root::LocalMachine, kUninstall32, "Office16.PROPLUS", "Microsoft Office Professional Plus 2016");
  entry(sim::Root::LocalMachine, kUninstall32, "Office16.STANDARD", "Microsoft Office Standard 2016");
  entry(sim::Root::CurrentUser, kUninstall, "O365HomePremRetail - en-us", "Microsoft 365 - en-us");
  const std::string locked = std::string("HKLM\\") + in(kUninstall32, "Office16.PROPLUS");
  m_.add_fault({sim::Call::RegDeleteKey, locked, 5});
  m_.add_fault({sim::Call::RegDeleteTree, locked, 5});

  const StepItems items = entries(kEverything, false);
  EXPECT_EQ(
      items.items,
      (std::vector<ReportItem>{
          normal("entry", kSuite),
          failed("entry", "Microsoft Office Professional Plus 2016 — " + os_error_text(5)),
          normal("entry", "Microsoft Office Standard 2016"),
          normal("entry", "Microsoft 365 - en-us"),
      }));
  EXPECT_EQ(items.removed_bytes, 0u);
  EXPECT_FALSE(entry_exists(sim::Root::LocalMachine, kUninstall, kSuite));
  EXPECT_TRUE(entry_exists(sim::Root::LocalMachine, kUninstall32, "Office16.PROPLUS"));
  EXPECT_FALSE(entry_exists(sim::Root::LocalMachine, kUninstall32, "Office16.STANDARD"));
  EXPECT_FALSE(entry_exists(sim::Root::CurrentUser, kUninstall, "O365HomePremRetail - en-us"));

  set_language(Language::Ukrainian);
  entry(sim::Root::LocalMachine, kUninstall, kSuite, "");
  EXPECT_EQ(entries(kOffice, true).items.front(), normal("запис", kSuite));
}

// Entries that only mention Office in their name belong to other vendors
// unless Microsoft publishes them or their key is Office's own.
TEST_F(ProgramsShortcutsTest, OnlyMicrosoftsEntriesGo) {
  struct Case {
    const char* subkey;
    const char* name;
    std::optional<std::string> publisher;
    bool goes;
  };
  const Case cases[] = {
      {"Office16.PROPLUS", "Microsoft Office Professional Plus 2016", "Microsoft Corporation", true},
      {"Office15.PRJPRO", "Microsoft Project Professional 2013", "  microsoft corp.", true},
      {"{90160000-0011-0000-0000-0000000FF1CE}", "Microsoft Office Professional Plus 2016", std::nullopt,
       true},
      {"O365ProPlusRetail - en-us", "Microsoft 365 Apps for enterprise - en-us", std::nullopt, true},
      {"{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}", "SoftMaker Office Professional 2021",
       "SoftMaker Software GmbH", false},
      {"{B3C5F0A2-1E7D-4C2B-8F4A-2D9E6C1B7A35}", "Grammarly for Microsoft Office Suite", "Grammarly", false},
      {"OfficeHelper", "Microsoft Office Helper", std::nullopt, false},
      {"OfficeHelper2", "Microsoft Office Helper 2", "MicrosoftOfficeTools Ltd", false},
      // A publisher outranks the key name: another vendor's product whose key
      // names Office stays.
      {"FabrikamO365Backup", "Fabrikam Backup for Microsoft Office", "Fabrikam, Inc.", false},
      {"ContosoClickToRunHelper", "Contoso Helper for Microsoft Office", "Contoso Ltd.", false},
      {"ContosoClic\u212AToRunKelvin", "Contoso Kelvin for Microsoft Office", "Contoso Ltd.", false},
      {"Vendor ProPlusRetail Templates", "Vendor Templates for Microsoft Office", "Vendor Software", false},
      {"{90160000-0012-0000-0000-0000000FF1CE}", "Microsoft Office Standard 2016 (repackaged)",
       "Microsoftware Solutions GmbH", false},
      {"O365HomePremRetail - de-de", "Microsoft 365 - de-de", "   ", true},  // a blank publisher is none
  };
  for (const Case& c : cases) entry(sim::Root::LocalMachine, kUninstall, c.subkey, c.name, c.publisher);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.goes) expected.push_back(c.name);
  }
  EXPECT_EQ(sorted(texts(entries(kEverything, true), "entry")), sorted(expected));
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(sorted(texts(entries(kOffice, false), "entry")),
            sorted({"Microsoft Office Professional Plus 2016", "Microsoft Office Professional Plus 2016",
                    "Microsoft 365 Apps for enterprise - en-us", "Microsoft 365 - de-de"}));
  for (const Case& c : cases) {
    const bool office_family = std::string(c.subkey) != "Office15.PRJPRO";
    EXPECT_EQ(entry_exists(sim::Root::LocalMachine, kUninstall, c.subkey), !(c.goes && office_family))
        << c.subkey;
  }
}

// ---- Shortcuts ------------------------------------------------------------------------

// Links without a target are judged by their name.
TEST_F(ProgramsShortcutsTest, TheNameRuleOfLinksWithoutATarget) {
  struct Case {
    const char* file;  // below the all-users Start menu, without ".lnk"
    std::optional<ProductFamily> family;
  };
  const std::vector<Case> cases = {
      {"Word", kOffice},
      {"Microsoft Word 2016", kOffice},
      {"Microsoft Office Word 2007", kOffice},
      {"Outlook (classic)", kOffice},
      {"Excel LTSC", kOffice},
      {"PowerPoint LTSC 2021", kOffice},
      {"Access LTSC  2024", kOffice},
      {"Skype для бізнесу", kOffice},
      {"Skype для бизнеса 2016", kOffice},
      {"SKYPE FOR BUSINESS", kOffice},
      {"  Publisher  ", kOffice},
      {"OneNote\u00A0", kOffice},
      {"Office InfoPath", kOffice},
      {"Lync 2010", kOffice},
      {"Tools\\Microsoft  Excel 2013", kOffice},  // in a subfolder; blanks after the prefix
      {"Microsoft Project 2010", kProject},
      {"Visio", kVisio},
      {"Microsoft Visio 2013", kVisio},
      {"Wordpad", std::nullopt},
      {"Word Viewer", std::nullopt},
      {"Microsoft Office 2010 Tools", std::nullopt},
      {"Project Planner", std::nullopt},
      {"Word 20161", std::nullopt},
      {"Excel LTSC 21", std::nullopt},
      {"Outlook (new)", std::nullopt},
      {"Microsoft", std::nullopt},
      {"Microsoftword", std::nullopt},
      {"Word.old", std::nullopt},  // the name is what comes before the last extension
  };
  for (const Case& c : cases) m_.add_shell_link(in(kAllUsers, std::string(c.file) + ".lnk"), std::nullopt);
  for (ProductFamily target : kTargets) {
    SCOPED_TRACE(static_cast<int>(target));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
      if (!c.family || (target != kEverything && *c.family != target)) continue;
      const std::string file = c.file;
      expected.push_back(file.substr(file.find_last_of('\\') + 1));
    }
    EXPECT_EQ(sorted(texts(shortcuts(target, true), "shortcut")), sorted(expected));
  }
  EXPECT_TRUE(changes().empty());
}

// Links with a target are judged by the target alone.
TEST_F(ProgramsShortcutsTest, TheTargetDecidesForLinksWithOne) {
  struct Case {
    const char* name;
    std::string target;
    std::vector<ProductFamily> removed_for;  // Everything aside
    bool everything;
  };
  const std::vector<Case> cases = {
      {"App 1", office_program("WINWORD.EXE"), {kOffice}, true},
      {"App 2", "C:\\Program Files (x86)\\Microsoft Office\\Office16\\visio.exe", {kVisio}, true},
      {"App 3", "C:\\Program Files\\Microsoft Office 15\\root\\office15\\WINPROJ.EXE", {kProject}, true},
      {"App 4", office_program("SETLANG.EXE"), {}, true},
      {"App 5", "C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000ff1ce}\\misc.exe", {}, true},
      {"App 6",
       "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeC2RClient.exe",
       {},
       true},
      {"App 7", "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\OFFICE16\\MSOICONS.EXE", {}, true},
      {"App 8", "%ProgramFiles%\\Microsoft Office\\root\\Office16\\OUTLOOK.EXE", {kOffice}, true},
      {"App 9", "c:\\program files\\microsoft office\\root\\office16\\onenotem.exe", {kOffice}, true},
      {"Visio", office_program("WINWORD.EXE"), {kOffice}, true},  // the name does not count
      // Outside Office's folders nothing goes, whatever the program.
      {"Word", "C:\\Tools\\WINWORD.EXE", {}, false},
      {"Excel", "C:\\Program Files\\LibreOffice\\program\\scalc.exe", {}, false},
      {"Templates",
       "C:\\Program Files\\Microsoft Office Tools\\Fabrikam Templates\\templates.exe",
       {},
       false},
      {"Writer", "C:\\Program Files\\Microsoft Office Tools\\WINWORD.EXE", {}, false},
      {"Helper", "C:\\Program Files\\Microsoft Office16\\WINWORD.EXE", {}, false},
  };
  for (const Case& c : cases) m_.add_shell_link(in(kAllUsers, std::string(c.name) + ".lnk"), c.target);
  for (ProductFamily target : kTargets) {
    SCOPED_TRACE(static_cast<int>(target));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
      const bool goes = target == kEverything ? c.everything
                                              : std::find(c.removed_for.begin(), c.removed_for.end(),
                                                          target) != c.removed_for.end();
      if (goes) expected.push_back(std::string(c.name) + " → " + c.target);
    }
    EXPECT_EQ(sorted(texts(shortcuts(target, true), "shortcut")), sorted(expected));
  }
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.open_handles(), 0u);  // every link object released
}

TEST_F(ProgramsShortcutsTest, LinksOfBothStartMenusAreDeletedAndFailuresRecorded) {
  const std::string word = in(kAllUsers, "Word.lnk");
  const std::string skype = in(kAllUsers, "Skype for Business.lnk");
  const std::string zed = in(kAllUsers, "Zed.lnk");
  const std::string user_excel = in(kUser, "Excel.lnk");
  m_.add_shell_link(word, office_program("WINWORD.EXE"));
  m_.add_shell_link(skype, office_program("lync.exe"), sys::file::attribute_readonly);
  m_.add_shell_link(zed, office_program("OUTLOOK.EXE"));
  m_.add_shell_link(user_excel, std::nullopt);
  m_.hold_open(word);

  const StepItems items = shortcuts(kOffice, false);
  EXPECT_EQ(items.items,
            (std::vector<ReportItem>{
                normal("shortcut", "Skype for Business → " + office_program("lync.exe")),
                failed("shortcut",
                     "Word → " + office_program("WINWORD.EXE") + " — " + os_error_text(32)),
                normal("shortcut", "Zed → " + office_program("OUTLOOK.EXE")),
                normal("shortcut", "Excel"),
            }));
  EXPECT_EQ(items.removed_bytes, 0u);
  EXPECT_TRUE(m_.exists(word));
  EXPECT_FALSE(m_.exists(skype));
  EXPECT_FALSE(m_.exists(zed));
  EXPECT_FALSE(m_.exists(user_excel));
  // The read-only link lost its attribute first.
  const auto& log = changes();
  const auto set = std::find(log.begin(), log.end(), "SetAttributes " + skype);
  ASSERT_NE(set, log.end());
  EXPECT_EQ(*(set + 1), "DeleteFile " + skype);

  set_language(Language::Ukrainian);
  m_.add_shell_link(zed, std::nullopt);
  EXPECT_EQ(shortcuts(kEverything, true).items.back(),
            normal("ярлик", "Word → " + office_program("WINWORD.EXE")));
}

// ProgramData and APPDATA set to a relative value name no Start menu: the
// shortcuts of a folder below the current directory are never touched.
TEST_F(ProgramsShortcutsTest, RelativeFolderVariablesNameNoStartMenu) {
  m_.set_current_directory("C:\\Work");
  m_.set_env("ProgramData", "X");
  m_.set_env("APPDATA", "Y");
  const std::string below_work[] = {"C:\\Work\\X\\Microsoft\\Windows\\Start Menu\\Programs\\Word.lnk",
                                    "C:\\Work\\Y\\Microsoft\\Windows\\Start Menu\\Programs\\Excel.lnk"};
  for (const std::string& link : below_work) m_.add_shell_link(link, office_program("WINWORD.EXE"));
  use_machine_context();
  for (bool dry_run : {true, false}) {
    EXPECT_TRUE(shortcuts(kEverything, dry_run).items.empty());
    EXPECT_TRUE(shortcuts(kOffice, dry_run).items.empty());
  }
  for (const std::string& link : below_work) EXPECT_TRUE(m_.exists(link)) << link;
  EXPECT_TRUE(changes().empty());
}

TEST_F(ProgramsShortcutsTest, UnreadableLinksAreJudgedByTheirNameAlone) {
  m_.add_file(in(kAllUsers, "Word.lnk"), 300);  // no link: it fails to load
  m_.add_file(in(kAllUsers, "Notes.lnk"), 300);
  m_.add_shell_link(in(kAllUsers, "Excel.lnk"), "");  // a path, but an empty one
  m_.add_shell_link(in(kAllUsers, "Helper.lnk"), office_program("WINWORD.EXE"));
  m_.add_shell_link(in(kAllUsers, "Outlook.lnk"), "C:\\Tools\\mail.exe");
  m_.add_shell_link(in(kAllUsers, "\xED\xA0\x80Word.lnk"), std::nullopt);  // not valid Unicode: no name
  m_.add_folder(in(kAllUsers, "PowerPoint.lnk"));                          // a folder, not a link
  m_.add_fault({sim::Call::LoadShellLink, in(kAllUsers, "Helper.lnk"), sys::shell::e_fail});
  m_.add_fault({sim::Call::GetLinkPath, in(kAllUsers, "Outlook.lnk"), 0x80004005u});

  EXPECT_EQ(sorted(texts(shortcuts(kOffice, true), "shortcut")), sorted({"Word", "Excel", "Outlook"}));
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(sorted(texts(shortcuts(kOffice, false), "shortcut")), sorted({"Word", "Excel", "Outlook"}));
  for (const char* kept : {"Notes.lnk", "Helper.lnk", "\xED\xA0\x80Word.lnk", "PowerPoint.lnk"}) {
    EXPECT_TRUE(m_.exists(in(kAllUsers, kept))) << kept;
  }
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(ProgramsShortcutsTest, WithoutTheLinkObjectEveryLinkIsJudgedByItsName) {
  m_.add_shell_link(in(kAllUsers, "App.lnk"), office_program("WINWORD.EXE"));
  m_.add_shell_link(in(kAllUsers, "Word.lnk"), "C:\\Tools\\other.exe");
  m_.add_fault({sim::Call::CreateShellLink, "", 0x80040154u});  // class not registered
  EXPECT_EQ(texts(shortcuts(kEverything, true), "shortcut"), std::vector<std::string>{"Word"});
  m_.clear_faults();
  // With the object the targets decide again.
  EXPECT_EQ(texts(shortcuts(kEverything, true), "shortcut"),
            std::vector<std::string>{"App → " + office_program("WINWORD.EXE")});
  EXPECT_TRUE(changes().empty());
}

TEST_F(ProgramsShortcutsTest, AStartMenuThatCannotBeListedGivesNothing) {
  m_.add_shell_link(in(kAllUsers, "Word.lnk"), office_program("WINWORD.EXE"));
  m_.add_shell_link(in(kUser, "Excel.lnk"), office_program("EXCEL.EXE"));
  m_.add_folder(in(kAllUsers, "Microsoft Office 2016 Tools"));
  m_.add_fault({sim::Call::FindFirstFile, kAllUsers, 5});
  EXPECT_EQ(
      shortcuts(kEverything, false).items,
      std::vector<ReportItem>{normal("shortcut", "Excel → " + office_program("EXCEL.EXE"))});
  EXPECT_TRUE(m_.exists(in(kAllUsers, "Word.lnk")));
  EXPECT_TRUE(m_.exists(in(kAllUsers, "Microsoft Office 2016 Tools")));

  // No Start menu at all, and no roaming folder: nothing, and no failure.
  m_.clear_faults();
  machine_.program_data = "C:\\Nowhere";
  machine_.roaming_app_data.clear();
  EXPECT_TRUE(shortcuts(kEverything, false).items.empty());
}

// For Everything the Office folders of the Start menu go once they are
// empty; only whole files count as content.
TEST_F(ProgramsShortcutsTest, EmptiedOfficeFoldersOfTheStartMenuGo) {
  const std::string compare = in(kAllUsers, "Microsoft Office 2016 Tools\\Database Compare 2016.lnk");
  const std::string busy = in(kAllUsers, "Microsoft Office Busy\\Word.lnk");
  const std::string other = in(kAllUsers, "Microsoft Office Tools\\Archiver.lnk");
  const std::string unlisted = in(kAllUsers, "Microsoft Office Unlisted\\Word.lnk");
  m_.add_shell_link(compare, "C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000FF1CE}\\misc.exe");
  m_.add_folder(in(kAllUsers, "Microsoft Office 2016 Tools\\Extras"));
  m_.add_shell_link(busy, office_program("WINWORD.EXE"));
  m_.hold_open(busy);
  m_.add_shell_link(other, "C:\\Program Files\\7-Zip\\7zFM.exe");
  m_.add_shell_link(unlisted, office_program("WINWORD.EXE"));
  m_.add_folder(in(kAllUsers, "Microsoft Office Locked"));
  m_.add_folder(in(kAllUsers, "Office 2013"));
  m_.add_folder(in(kAllUsers, "microsoft office lower case"));
  m_.add_folder(in(kAllUsers, "SoftMaker Office 2021"));
  m_.add_folder(in(kAllUsers, "Office 365"));
  m_.add_folder(in(kUser, "Microsoft Office 2010"));
  m_.add_fault({sim::Call::RemoveDirectory, in(kAllUsers, "Microsoft Office Locked"), 5});
  m_.add_fault({sim::Call::FindFirstFile, in(kAllUsers, "Microsoft Office Unlisted"), 5});

  // A dry run names every such folder, whatever it holds.
  const std::vector<std::string> considered = {
      "Microsoft Office 2016 Tools", "Microsoft Office Busy", "Microsoft Office Locked",
      "Microsoft Office Tools",      "Office 2013",           "Microsoft Office 2010"};
  EXPECT_EQ(texts(shortcuts(kEverything, true), "Start menu folder, if empty"), considered);
  EXPECT_TRUE(changes().empty());
  // A single product never removes folders.
  EXPECT_TRUE(texts(shortcuts(kOffice, true), "Start menu folder, if empty").empty());

  const StepItems items = shortcuts(kEverything, false);
  EXPECT_EQ(items.items, (std::vector<ReportItem>{
                             normal("shortcut",
                                  "Database Compare 2016 → "
                                  "C:\\Windows\\Installer\\{90160000-0011-0000-0000-0000000FF1CE}\\misc.exe"),
                             failed("shortcut",
                                  "Word → " + office_program("WINWORD.EXE") + " — " + os_error_text(32)),
                             normal("Start menu folder", "Microsoft Office 2016 Tools"),
                             failed("Start menu folder",
                                  "Microsoft Office Locked — the folder could not be removed"),
                             normal("Start menu folder", "Office 2013"),
                             normal("Start menu folder", "Microsoft Office 2010"),
                         }));
  EXPECT_EQ(items.removed_bytes, 0u);
  for (const char* gone : {"Microsoft Office 2016 Tools", "Office 2013"})
    EXPECT_FALSE(m_.exists(in(kAllUsers, gone)));
  EXPECT_FALSE(m_.exists(in(kUser, "Microsoft Office 2010")));
  for (const std::string& kept : {busy, other, unlisted, in(kAllUsers, "Microsoft Office Locked"),
                                  in(kAllUsers, "microsoft office lower case"),
                                  in(kAllUsers, "SoftMaker Office 2021"), in(kAllUsers, "Office 365")}) {
    EXPECT_TRUE(m_.exists(kept)) << kept;
  }

  set_language(Language::Ukrainian);
  m_.release(busy);
  EXPECT_EQ(shortcuts(kEverything, true).items.back(),
            normal("тека меню «Пуск», якщо спорожніє", "Microsoft Office Tools"));
  const StepItems uk = shortcuts(kEverything, false);
  EXPECT_EQ(texts(uk, "тека меню «Пуск»"),
            (std::vector<std::string>{"Microsoft Office Busy",
                                      "Microsoft Office Locked — теку не вдалося видалити"}));
}

// ---- The scenario machines --------------------------------------------------------------

TEST_F(ProgramsShortcutsTest, EverythingOnTheScenarioMachines) {
  const std::string menu = kAllUsers;
  const std::string user_menu =
      "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  auto key = [](const char* root, const char* subkey) { return "RegDeleteKey HKLM\\" + in(root, subkey); };
  auto file = [&](const std::string& path) { return "DeleteFile " + path; };
  struct Case {
    const char* scenario;
    std::vector<std::string> changes;
  };
  std::vector<Case> cases = {
      {"c2r365",
       {key(kUninstall, "O365ProPlusRetail - en-us"),
        key(kUninstall, "O365ProPlusRetail - uk-ua"),
        key(kUninstall, "ProjectProRetail - en-us"),
        key(kUninstall, "VisioProRetail - en-us"),
        key(kUninstall, "{90160000-007E-0000-1000-0000000FF1CE}"),
        key(kUninstall, "{90160000-008C-0000-1000-0000000FF1CE}"),
        key(kUninstall, "{90160000-008C-0409-1000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-00DD-0000-1000-0000000FF1CE}"),
        file(menu + "\\Access.lnk"),
        file(menu + "\\Excel.lnk"),
        file(menu + "\\Microsoft Office Tools\\Database Compare.lnk"),
        file(menu + "\\Microsoft Office Tools\\Office Language Preferences.lnk"),
        file(menu + "\\OneNote.lnk"),
        file(menu + "\\Outlook.lnk"),
        file(menu + "\\PowerPoint.lnk"),
        file(menu + "\\Project.lnk"),
        file(menu + "\\Publisher.lnk"),
        "SetAttributes " + menu + "\\Skype for Business.lnk",
        file(menu + "\\Skype for Business.lnk"),
        file(menu + "\\Visio.lnk"),
        file(menu + "\\Word.lnk"),
        "RemoveDirectory " + menu + "\\Microsoft Office Tools"}},
      {"leftovers",
       {key(kUninstall, "O365ProPlusRetail - en-us"), key(kUninstall32, "Office15.PRJPRO"),
        key(kUninstall32, "{90150000-003B-0000-0000-0000000FF1CE}"), file(menu + "\\Excel.lnk"),
        file(menu + "\\Microsoft Office 2013\\Project 2013.lnk"), file(menu + "\\Word.lnk"),
        "RemoveDirectory " + menu + "\\Microsoft Office 2013",
        "RemoveDirectory " + menu + "\\Microsoft Office Tools",
        file(user_menu + "\\Startup\\Send to OneNote.lnk")}},
      {"msi2016",
       {key(kUninstall, "{90160000-002A-0000-1000-0000000FF1CE}"),
        key(kUninstall32, "Office16.PROPLUS"),
        key(kUninstall32, "Office16.VISPRO"),
        key(kUninstall32, "{90160000-0011-0000-0000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-001B-0409-0000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-001F-0409-0000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-0051-0000-0000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-0054-0409-0000-0000000FF1CE}"),
        key(kUninstall32, "{90160000-006E-0409-0000-0000000FF1CE}"),
        file(menu + "\\Access 2016.lnk"),
        file(menu + "\\Excel 2016.lnk"),
        file(menu + "\\Microsoft Office 2016 Tools\\Database Compare 2016.lnk"),
        file(menu + "\\Microsoft Office 2016 Tools\\Office 2016 Language Preferences.lnk"),
        file(menu + "\\Microsoft Office 2016 Tools\\Office 2016 Upload Center.lnk"),
        file(menu + "\\Microsoft Office 2016 Tools\\Spreadsheet Compare 2016.lnk"),
        file(menu + "\\OneDrive for Business.lnk"),
        file(menu + "\\OneNote 2016.lnk"),
        file(menu + "\\Outlook 2016.lnk"),
        file(menu + "\\PowerPoint 2016.lnk"),
        file(menu + "\\Publisher 2016.lnk"),
        file(menu + "\\Skype for Business 2016.lnk"),
        file(menu + "\\Visio 2016.lnk"),
        file(menu + "\\Word 2016.lnk"),
        "RemoveDirectory " + menu + "\\Microsoft Office 2016 Tools"}},
      {"clean", {}},
      {"lookalikes", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    sim::Machine machine;
    sim::SimInstall install(machine);
    testing::load_scenario(machine, c.scenario);
    use_machine_context();
    survey_ = survey_products(machine_);
    entries(kEverything, false);
    shortcuts(kEverything, false);
    EXPECT_EQ(machine.changes(), c.changes);
    EXPECT_TRUE(machine.exists(menu + "\\7-Zip\\7-Zip File Manager.lnk"));
  }
}

// Nothing of the third-party programs with Office-like names goes, for any
// target, in a dry run or a live one.
TEST_F(ProgramsShortcutsTest, TheLookalikesKeepTheirEntriesAndShortcuts) {
  scenario("lookalikes");
  const std::vector<std::string> links = {
      in(kAllUsers, "LibreOffice 7.6\\LibreOffice Writer.lnk"),
      in(kAllUsers, "SoftMaker Office 2021\\TextMaker 2021.lnk"),
      in(kAllUsers, "ONLYOFFICE\\ONLYOFFICE Desktop Editors.lnk"),
      in(kAllUsers, "Contoso Office Tools.lnk"),
      in(kAllUsers, "Fabrikam\\Fabrikam Templates.lnk"),
      "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Word Viewer.lnk",
      "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Project Planner.lnk",
      in(kAllUsers, "Accessories\\Wordpad.lnk"),
  };
  for (const std::string& link : links) ASSERT_TRUE(m_.exists(link)) << link;
  for (ProductFamily target : kTargets) {
    SCOPED_TRACE(static_cast<int>(target));
    for (bool dry_run : {true, false}) {
      EXPECT_TRUE(texts(entries(target, dry_run), "entry").empty());
      EXPECT_TRUE(shortcuts(target, dry_run).items.empty());
    }
    EXPECT_TRUE(entry_exists(sim::Root::LocalMachine, kUninstall, "{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}"));
    EXPECT_TRUE(
        entry_exists(sim::Root::LocalMachine, kUninstall32, "{B3C5F0A2-1E7D-4C2B-8F4A-2D9E6C1B7A35}"));
    for (const std::string& link : links) EXPECT_TRUE(m_.exists(link)) << link;
  }
}

TEST_F(ProgramsShortcutsTest, ScenarioLinksCarryTheirTargets) {
  scenario("leftovers");
  // "Project 2013" has no target and goes by its name; the others by theirs.
  EXPECT_EQ(texts(shortcuts(kProject, true), "shortcut"), std::vector<std::string>{"Project 2013"});
  EXPECT_EQ(texts(shortcuts(kOffice, true), "shortcut"),
            (std::vector<std::string>{"Excel → " + office_program("EXCEL.EXE"),
                                      "Word → " + office_program("WINWORD.EXE"),
                                      "Send to OneNote → " + office_program("ONENOTEM.EXE")}));
  EXPECT_TRUE(texts(shortcuts(kVisio, true), "shortcut").empty());
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace zv
