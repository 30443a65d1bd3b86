// Steps 10 and 11 on the simulated machine: the user's per-version settings
// keys of a product's applications, and Explorer's icon cache with Explorer
// ended and running again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/settings_icons.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sys.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "scenario.h"

namespace zv {

namespace {


constexpr const char* kOffice = "SOFTWARE\\Microsoft\\Office";
constexpr const char* kLocal = "C:\\Users\\tester\\AppData\\Local";
constexpr const char* kExplorerDir = "C:\\Users\\tester\\AppData\\Local\\Microsoft\\Windows\\Explorer";
constexpr const char* kShellPath = "C:\\Windows\\explorer.exe";
constexpr const char* kSelfSid = "S-1-5-21-1000-1000-1000-1001";
constexpr const char* kIconText = "Explorer restarts; open folder windows close";

ReportItem key_item(const std::string& path) { return normal("key", "HKCU\\" + path); }
ReportItem icon_item() { return normal("icon cache", kIconText); }

std::string office_key(const std::string& version, const std::string& app) {
  return std::string(kOffice) + "\\" + version + "\\" + app;
}

class SettingsIconsTest : public EngineTest {
 protected:
  SettingsIconsTest() {
    machine_.system_root = "C:\\Windows";
    machine_.local_app_data = kLocal;
    machine_.windows_build = 19045;
  }

  StepItems settings(ProductFamily target, bool dry_run = false) {
    return step(remove_product_settings, {.target = target, .dry_run = dry_run, .user_settings = true});
  }
  StepItems icons(bool dry_run = false) { return step(clear_icon_cache, {.dry_run = dry_run, .user_settings = true}); }

  void add_user_key(const std::string& path) { m_.create_key(sim::Root::CurrentUser, path); }
  bool user_key(const std::string& path) const { return m_.key_exists(sim::Root::CurrentUser, path); }

  // The icon cache a Windows 10 user has.
  void add_icon_cache() {
    m_.add_file(std::string(kLocal) + "\\IconCache.db", 524288, sys::file::attribute_hidden);
    for (const char* name : {"iconcache_16.db", "iconcache_256.db", "thumbcache_96.db"}) {
      m_.add_file(std::string(kExplorerDir) + "\\" + name, 1048576);
    }
  }
  uint32_t add_shell(const char* exe = "explorer.exe", uint32_t session = 1) {
    return m_.add_process({exe, session, kSelfSid, kShellPath});
  }

  // The lines of the change log that begin with `call`.
  std::vector<std::string> logged(const std::string& call) const {
    std::vector<std::string> lines;
    for (const auto& line : changes()) {
      if (line.starts_with(call + " ")) lines.push_back(line.substr(call.size() + 1));
    }
    return lines;
  }
  uint64_t elapsed_ms() const { return m_.now_ns() / 1'000'000; }
};

// ---- Product settings ------------------------------------------------------------

TEST_F(SettingsIconsTest, OnlyNumberDotZeroNamesAreVersionKeys) {
  struct Case {
    const char* name;
    bool version;
  };
  const std::vector<Case> cases = {
      {"16.0", true},          {"15.0", true},         {"8.0", true},          {"0.0", true},
      {"255.0", true},         {"+12.0", true},        {"011.0", true},        {"0000000000000000014.0", true},
      {"16.00", false},        {"16.0.1", false},      {"-1.0", false},        {"256.0", false},
      {"Common", false},       {"+.0", false},         {".0", false},          {"17", false},
      {"18.", false},          {"19.0 ", false},       {" 20.0", false},       {"2 1.0", false},
      {"++22.0", false},       {"4294967319.0", false}, {"\xD9\xA2\xD9\xA3.0", false},  // Arabic-Indic "23"
      {"24.O", false},         {"0x1A.0", false},
  };
  for (const auto& c : cases) add_user_key(office_key(c.name, "Word"));

  StepItems items = settings(ProductFamily::Office);
  for (const auto& c : cases) {
    const std::string key = office_key(c.name, "Word");
    const bool reported = std::count(items.items.begin(), items.items.end(), key_item(key)) == 1;
    EXPECT_EQ(reported, c.version) << c.name;
    EXPECT_EQ(user_key(key), !c.version) << c.name;
  }
  EXPECT_EQ(items.items.size(),
            static_cast<size_t>(std::count_if(cases.begin(), cases.end(), [](const Case& c) { return c.version; })));
}

TEST_F(SettingsIconsTest, EachFamilyLosesItsApplicationKeysBelowEveryVersionInTableOrder) {
  const std::vector<std::string> office_apps = {"Word",    "Excel",     "PowerPoint", "Outlook",  "OneNote",
                                                "Access",  "Publisher", "Lync",       "InfoPath", "Groove"};
  struct Case {
    ProductFamily family;
    std::vector<std::string> apps;
  };
  const std::vector<Case> cases = {
      {ProductFamily::Office, office_apps},
      {ProductFamily::Visio, {"Visio"}},
      {ProductFamily::Project, {"MS Project"}},
  };
  std::vector<std::string> every_app = office_apps;
  every_app.insert(every_app.end(), {"Visio", "MS Project", "Common", "Project", "Word Add-ins"});
  for (const auto& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    // 15.0 has only some of the keys; the others are skipped without an item.
    for (const char* app : {"Outlook", "Word", "Visio", "MS Project", "Common"}) {
      machine.create_key(sim::Root::CurrentUser, office_key("15.0", app) + "\\Options");
    }
    for (const auto& app : every_app) machine.set_dword(sim::Root::CurrentUser, office_key("16.0", app), "x", 1);
    machine.set_dword(sim::Root::CurrentUser, std::string(kOffice) + "\\16.0", "kept", 1);

    // Table order below each version key; 15.0 lacks most keys, skipped without an item.
    std::vector<ReportItem> expected;
    for (const auto& app : c.apps) {
      if (app == "Word" || app == "Outlook" || app == "Visio" || app == "MS Project") {
        expected.push_back(key_item(office_key("15.0", app)));
      }
    }
    for (const auto& app : c.apps) expected.push_back(key_item(office_key("16.0", app)));

    StepItems items = settings(c.family);
    EXPECT_EQ(items.items, expected);
    EXPECT_EQ(items.removed_bytes, 0u);
    for (const auto& app : every_app) {
      const bool gone = std::find(c.apps.begin(), c.apps.end(), app) != c.apps.end();
      EXPECT_EQ(machine.key_exists(sim::Root::CurrentUser, office_key("16.0", app)), !gone) << app;
    }
    EXPECT_TRUE(machine.key_exists(sim::Root::CurrentUser, office_key("15.0", "Common")));
    EXPECT_TRUE(machine.value_exists(sim::Root::CurrentUser, std::string(kOffice) + "\\16.0", "kept"));
  }
}

TEST_F(SettingsIconsTest, DryRunReportsTheSameKeysAndChangesNothing) {
  for (const char* app : {"Excel", "Word", "Visio"}) add_user_key(office_key("16.0", app));
  StepItems dry = settings(ProductFamily::Office, true);
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(user_key(office_key("16.0", "Word")));
  const std::vector<ReportItem> expected = {key_item(office_key("16.0", "Word")), key_item(office_key("16.0", "Excel"))};
  EXPECT_EQ(dry.items, expected);
  EXPECT_EQ(settings(ProductFamily::Office).items, expected);
  EXPECT_EQ(logged("RegDeleteKey"), (std::vector<std::string>{"HKCU\\" + office_key("16.0", "Word"),
                                                                "HKCU\\" + office_key("16.0", "Excel")}));
}

TEST_F(SettingsIconsTest, NothingForEverythingOrWithoutTheUsersOfficeKey) {
  add_user_key(office_key("16.0", "Word"));
  m_.create_key(sim::Root::LocalMachine, office_key("16.0", "Word"));
  EXPECT_TRUE(settings(ProductFamily::Everything).items.empty());
  EXPECT_TRUE(changes().empty());

  sim::Machine bare;
  sim::SimInstall install(bare);
  bare.create_key(sim::Root::LocalMachine, office_key("16.0", "Word"));
  bare.create_key(sim::Root::CurrentUser, "SOFTWARE\\Microsoft");
  EXPECT_TRUE(settings(ProductFamily::Office).items.empty());
  EXPECT_TRUE(bare.changes().empty());
}

TEST_F(SettingsIconsTest, WorksInTheInteractiveUsersHiveAndRecordsAFailedDeletion) {
  const std::string sid = "S-1-5-21-7-7-7-1001";
  m_.create_key(sim::Root::Users, sid + "\\" + office_key("16.0", "Word"));
  m_.create_key(sim::Root::Users, sid + "\\" + office_key("16.0", "Excel"));
  add_user_key(office_key("16.0", "PowerPoint"));  // the program's own hive: not the user's
  for (sim::Call call : {sim::Call::RegDeleteKey, sim::Call::RegDeleteTree}) {
    m_.add_fault({call, "HKU\\" + sid + "\\" + office_key("16.0", "Word"), sys::err::access_denied});
  }
  sys::RegKey hive;
  ASSERT_EQ(sys::reg_open_key_ex(sys::predefined_key(sys::reg::hkey_users), u"S-1-5-21-7-7-7-1001",
                                 sys::reg::key_all_access, hive),
            sys::err::success);
  machine_.hives[1] = std::move(hive);
  machine_.user_is_self = false;

  StepItems items = settings(ProductFamily::Office);
  const std::vector<ReportItem> expected = {
      failed("key", "HKCU\\" + office_key("16.0", "Word") + " — Access is denied. (os error 5)"),
      key_item(office_key("16.0", "Excel"))};
  EXPECT_EQ(items.items, expected);
  EXPECT_TRUE(m_.key_exists(sim::Root::Users, sid + "\\" + office_key("16.0", "Word")));
  EXPECT_FALSE(m_.key_exists(sim::Root::Users, sid + "\\" + office_key("16.0", "Excel")));
  EXPECT_TRUE(user_key(office_key("16.0", "PowerPoint")));
}

// ---- Icon cache ----------------------------------------------------------------------

TEST_F(SettingsIconsTest, IconCacheFilesAreTheseRealFilesOnly) {
  struct Case {
    std::string path;
    enum Kind { File, Folder, FileLink, Junction } kind;
    bool cache;
  };
  const std::string local = kLocal;
  const std::string dir = kExplorerDir;
  const std::vector<Case> cases = {
      {local + "\\ICONCACHE.DB", Case::File, true},  // the system's name test ignores case
      {local + "\\iconcache_16.db", Case::File, false},  // only IconCache.db counts here
      {dir + "\\iconcache_16.db", Case::File, true},
      {dir + "\\IconCache_32.DB", Case::File, true},
      {dir + "\\iconcache.db", Case::File, true},
      {dir + "\\ICONCACHE_\xC3\x84.db", Case::File, true},  // "Ä": lower-cased like any letter
      {dir + "\\iconcache_idx.db.bak", Case::File, false},
      {dir + "\\thumbcache_96.db", Case::File, false},
      {dir + "\\xiconcache.db", Case::File, false},
      {dir + "\\iconcache_16.dbx", Case::File, false},
      {dir + "\\\xC4\xB0" "concache.db", Case::File, false},  // "İ" lower-cases to "i" and a dot above
      {dir + "\\iconcache_folder.db", Case::Folder, false},
      {dir + "\\iconcache_link.db", Case::FileLink, false},
      {dir + "\\iconcache_junction.db", Case::Junction, false},
  };
  m_.add_file("C:\\elsewhere\\target.db", 10);
  for (const auto& c : cases) {
    switch (c.kind) {
      case Case::File: m_.add_file(c.path, 100); break;
      case Case::Folder: m_.add_file(c.path + "\\inner.db", 100); break;
      case Case::FileLink: m_.add_symlink(c.path, "C:\\elsewhere\\target.db", false); break;
      case Case::Junction: m_.add_junction(c.path, "C:\\elsewhere"); break;
    }
  }
  add_shell();
  m_.set_shell_restart(1);

  EXPECT_EQ(icons().items, std::vector<ReportItem>{icon_item()});
  // IconCache.db first, then the Explorer folder in listing order.
  EXPECT_EQ(logged("DeleteFile"),
            (std::vector<std::string>{local + "\\IconCache.db", dir + "\\iconcache.db", dir + "\\iconcache_16.db",
                                      dir + "\\IconCache_32.DB", dir + "\\ICONCACHE_\xC3\x84.db"}));
  for (const auto& c : cases) EXPECT_EQ(m_.exists(c.path), !c.cache) << c.path;
  EXPECT_TRUE(m_.exists("C:\\elsewhere\\target.db"));
}

TEST_F(SettingsIconsTest, AnUnlistableExplorerFolderLeavesIconCacheDbAlone) {
  add_icon_cache();
  add_shell();
  m_.set_shell_restart(1);
  m_.add_fault({sim::Call::FindFirstFile, kExplorerDir, sys::err::access_denied});
  EXPECT_EQ(icons().items, std::vector<ReportItem>{icon_item()});
  EXPECT_EQ(logged("DeleteFile"), std::vector<std::string>{std::string(kLocal) + "\\IconCache.db"});
}

TEST_F(SettingsIconsTest, WithoutIconCacheFilesNothingIsRecordedAndExplorerRuns) {
  const uint32_t shell = add_shell();
  m_.add_file(std::string(kExplorerDir) + "\\thumbcache_96.db", 100);
  m_.add_folder(std::string(kLocal) + "\\IconCache.db");
  EXPECT_TRUE(icons().items.empty());
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.process_running(shell));
  EXPECT_EQ(elapsed_ms(), 0u);
}

TEST_F(SettingsIconsTest, DryRunRecordsTheItemAndTouchesNeitherExplorerNorFiles) {
  add_icon_cache();
  const uint32_t shell = add_shell();
  EXPECT_EQ(icons(true).items, std::vector<ReportItem>{icon_item()});
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.process_running(shell));
  EXPECT_TRUE(m_.exists(std::string(kLocal) + "\\IconCache.db"));
  EXPECT_EQ(elapsed_ms(), 0u);
}

TEST_F(SettingsIconsTest, AnUnknownLocalAppDataFolderIsNeverTheCurrentDirectory) {
  m_.set_current_directory("C:\\Work");
  m_.add_file("C:\\Work\\IconCache.db", 100);
  m_.add_file("C:\\Work\\Microsoft\\Windows\\Explorer\\iconcache_16.db", 100);
  const uint32_t shell = add_shell();
  machine_.local_app_data.clear();
  for (bool dry_run : {true, false}) {
    EXPECT_TRUE(icons(dry_run).items.empty());
    EXPECT_TRUE(changes().empty());
  }
  EXPECT_TRUE(m_.exists("C:\\Work\\IconCache.db"));
  EXPECT_TRUE(m_.process_running(shell));
}

TEST_F(SettingsIconsTest, EveryExplorerEndsAndTheWaitLastsUntilWindowsRestartsOne) {
  add_icon_cache();
  const uint32_t first = add_shell("explorer.exe", 1);
  const uint32_t other = m_.add_process({"iexplore.exe", 1, kSelfSid, ""});
  const uint32_t second = add_shell("EXPLORER.EXE", 2);  // another user's session
  const uint32_t similar = add_shell("explorer2.exe", 1);
  const uint32_t bare = add_shell("explorer", 3);
  m_.set_shell_restart(3);

  EXPECT_EQ(icons().items, std::vector<ReportItem>{icon_item()});
  EXPECT_EQ(logged("TerminateProcess"), (std::vector<std::string>{std::to_string(first), std::to_string(second),
                                                                   std::to_string(bare)}));
  EXPECT_EQ(logged("DeleteFile").size(), 3u);
  EXPECT_TRUE(logged("CreateProcess").empty());
  EXPECT_TRUE(m_.process_running(other));
  EXPECT_TRUE(m_.process_running(similar));
  EXPECT_EQ(m_.shell_restarts(), 1u);
  EXPECT_EQ(elapsed_ms(), 1500u);  // found at the fourth look
  EXPECT_TRUE(m_.exists(std::string(kExplorerDir) + "\\thumbcache_96.db"));
}

TEST_F(SettingsIconsTest, ExplorerIsStartedOnlyWhenItIsNotBackWithinSixteenLooks) {
  struct Case {
    std::optional<uint32_t> restart_pauses;
    uint64_t elapsed_ms;
    bool started;
  };
  const std::vector<Case> cases = {
      {1, 500, false},
      {15, 7500, false},  // the sixteenth look finds it
      {16, 8000, true},   // back during the last pause: too late, a second one starts
      {std::nullopt, 8000, true},
  };
  for (const auto& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.add_file(std::string(kLocal) + "\\IconCache.db", 100);
    machine.add_process({"explorer.exe", 1, kSelfSid, kShellPath});
    machine.add_program(kShellPath, {.never_ends = true});
    machine.set_shell_restart(c.restart_pauses);

    EXPECT_EQ(icons().items, std::vector<ReportItem>{icon_item()});
    EXPECT_EQ(machine.now_ns() / 1'000'000, c.elapsed_ms);
    ASSERT_EQ(machine.children().size(), c.started ? 1u : 0u);
    if (c.started) {
      const auto& child = machine.children().front();
      EXPECT_EQ(child.program, kShellPath);
      EXPECT_EQ(child.command_line, "\"C:\\Windows\\explorer.exe\"");
      EXPECT_TRUE(machine.started_with_window(child.pid));
      EXPECT_TRUE(machine.process_running(child.pid));
    }
  }
}

TEST_F(SettingsIconsTest, ExplorerThatCannotStartGivesTheOnlyFailedItem) {
  add_icon_cache();
  const uint32_t shell = add_shell();
  // The start fails; the files are gone all the same.
  EXPECT_EQ(icons().items, std::vector<ReportItem>{failed("icon cache",
                                                        std::string(kIconText) +
                                                            " — The system cannot find the file specified. (os error 2)")});
  EXPECT_FALSE(m_.exists(std::string(kLocal) + "\\IconCache.db"));
  EXPECT_FALSE(m_.process_running(shell));
  EXPECT_EQ(elapsed_ms(), 8000u);
}

TEST_F(SettingsIconsTest, FailuresToEndExplorerOrDeleteAFileAreIgnored) {
  add_icon_cache();
  const uint32_t stuck = add_shell();
  const uint32_t ends = add_shell();
  m_.add_fault({sim::Call::TerminateProcess, std::to_string(stuck), sys::err::access_denied});
  m_.hold_open(std::string(kExplorerDir) + "\\iconcache_16.db");

  EXPECT_EQ(icons().items, std::vector<ReportItem>{icon_item()});
  EXPECT_EQ(logged("TerminateProcess"), std::vector<std::string>{std::to_string(ends)});
  EXPECT_TRUE(m_.exists(std::string(kExplorerDir) + "\\iconcache_16.db"));
  EXPECT_FALSE(m_.exists(std::string(kExplorerDir) + "\\iconcache_256.db"));
  EXPECT_FALSE(m_.exists(std::string(kLocal) + "\\IconCache.db"));
  EXPECT_EQ(elapsed_ms(), 0u);  // the Explorer that did not end is found at the first look
  EXPECT_TRUE(m_.children().empty());
}

TEST_F(SettingsIconsTest, UkrainianTexts) {
  add_icon_cache();
  add_shell();
  set_language(Language::Ukrainian);
  const std::string text = "Провідник перезапуститься, відкриті вікна тек закриються";
  EXPECT_EQ(icons(true).items, std::vector<ReportItem>{normal("кеш значків", text)});
  m_.set_message(2, "Не вдається знайти вказаний файл.");
  EXPECT_EQ(icons().items, std::vector<ReportItem>{failed("кеш значків",
                                                        text + " — Не вдається знайти вказаний файл. (os error 2)")});
}

// ---- Where the steps are planned ------------------------------------------------------

TEST_F(SettingsIconsTest, PlannedForASingleProductWithSettingsAndForEverythingBelowWindows11) {
  struct Case {
    ProductFamily target;
    bool user_settings;
    uint32_t build;
    bool settings;
    bool icons;
  };
  const std::vector<Case> cases = {
      {ProductFamily::Everything, true, 21999, false, true},
      {ProductFamily::Everything, true, 22000, false, false},
      {ProductFamily::Office, true, 19045, true, false},
      {ProductFamily::Project, false, 19045, false, false},
      {ProductFamily::Visio, true, 22631, true, false},
  };
  for (const auto& c : cases) {
    machine_.windows_build = c.build;
    testing::EngineRun r = run({.target = c.target, .dry_run = true, .user_settings = c.user_settings});
    const StepPlan plan = plan_steps(r.ctx());
    EXPECT_EQ(std::count(plan.begin(), plan.end(), StepId::ProductSettings), c.settings ? 1 : 0);
    EXPECT_EQ(std::count(plan.begin(), plan.end(), StepId::IconCache), c.icons ? 1 : 0);
    if (c.icons) {
      EXPECT_EQ(plan.back(), StepId::IconCache);
    }
    if (c.settings) {
      EXPECT_EQ(plan.back(), StepId::ProductSettings);
    }
  }
}

// ---- The scenario machines ------------------------------------------------------------

class SettingsIconsScenarioTest : public EngineTest, public ::testing::WithParamInterface<std::string> {
 protected:
  SettingsIconsScenarioTest() {
    testing::load_scenario(m_, GetParam());
    use_machine_context();
  }

  StepItems icons(bool dry_run) { return step(clear_icon_cache, {.dry_run = dry_run, .user_settings = true}); }
};

TEST_P(SettingsIconsScenarioTest, IconCacheOfTheUserGoesAndExplorerComesBack) {
  m_.set_shell_restart(2);
  const std::string local = "C:\\users\\tester\\AppData\\Local";
  const std::string dir = local + "\\Microsoft\\Windows\\Explorer";
  EXPECT_EQ(icons(true).items, std::vector<ReportItem>{icon_item()});
  EXPECT_TRUE(changes().empty());

  EXPECT_EQ(icons(false).items, std::vector<ReportItem>{icon_item()});
  std::vector<std::string> deleted;
  for (const auto& line : changes()) {
    if (line.starts_with("DeleteFile ")) deleted.push_back(line.substr(11));
  }
  EXPECT_EQ(deleted, (std::vector<std::string>{local + "\\IconCache.db", dir + "\\iconcache_16.db",
                                                dir + "\\iconcache_256.db", dir + "\\iconcache_32.db",
                                                dir + "\\iconcache_idx.db"}));
  EXPECT_EQ(m_.shell_restarts(), 1u);
  EXPECT_TRUE(m_.children().empty());
  if (GetParam() == "clean" || GetParam() == "lookalikes") {
    EXPECT_TRUE(m_.exists(dir + "\\thumbcache_96.db"));
  }
}

TEST_P(SettingsIconsScenarioTest, ProductSettingsRemoveOnlyTheFamilysApplicationKeys) {
  // What each scenario's user has below a version key, per family. The
  // add-in registrations below "Office\Outlook" and "Office\Word" (no
  // version keys) and every "Common" key stay.
  struct Expected {
    std::vector<std::string> office, visio, project;
  };
  const std::map<std::string, Expected> expected = {
      {"c2r365", {{"16.0\\Word", "16.0\\Excel", "16.0\\PowerPoint", "16.0\\Outlook", "16.0\\Lync"},
                  {"16.0\\Visio"}, {"16.0\\MS Project"}}},
      {"msi2016", {{"16.0\\Word", "16.0\\Excel", "16.0\\Outlook"}, {"16.0\\Visio"}, {}}},
      {"leftovers", {{"16.0\\Word", "16.0\\Excel"}, {}, {"15.0\\MS Project"}}},
      {"lookalikes", {}},
      {"clean", {}},
  };
  const Expected& e = expected.at(GetParam());
  auto items = [](const std::vector<std::string>& keys) {
    std::vector<ReportItem> out;
    for (const auto& key : keys) out.push_back(key_item(std::string(kOffice) + "\\" + key));
    return out;
  };
  const std::vector<std::pair<ProductFamily, const std::vector<std::string>*>> families = {
      {ProductFamily::Office, &e.office}, {ProductFamily::Visio, &e.visio}, {ProductFamily::Project, &e.project}};
  for (const auto& [family, keys] : families) {
    EXPECT_EQ(step(remove_product_settings, {.target = family, .dry_run = true, .user_settings = true}).items, items(*keys));
    EXPECT_TRUE(changes().empty());
  }
  for (const auto& [family, keys] : families) {
    m_.clear_changes();
    EXPECT_EQ(step(remove_product_settings, {.target = family, .user_settings = true}).items, items(*keys));
    for (const auto& key : *keys) {
      EXPECT_FALSE(m_.key_exists(sim::Root::CurrentUser, std::string(kOffice) + "\\" + key)) << key;
    }
    if (keys->empty()) {
      EXPECT_TRUE(changes().empty());
    }
  }
  // Whatever of these the scenario has, it still has.
  sim::Machine fresh;
  {
    sim::SimInstall install(fresh);
    testing::load_scenario(fresh, GetParam());
  }
  for (const char* kept : {"16.0", "16.0\\Common", "15.0\\Common", "Common\\UserInfo", "Outlook\\Addins", "Word\\Addins"}) {
    const std::string key = std::string(kOffice) + "\\" + kept;
    EXPECT_EQ(m_.key_exists(sim::Root::CurrentUser, key), fresh.key_exists(sim::Root::CurrentUser, key)) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SettingsIconsScenarioTest,
                         ::testing::Values("c2r365", "msi2016", "leftovers", "lookalikes", "clean"));

}  // namespace
}  // namespace zv
