// Steps 2 and 3 on the simulated machine: Office's scheduled tasks, the
// product keys of the licensing service, the licence folders and keys and
// the saved Office credentials.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks_keys.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sys_child.h"
#include "os/sys_credentials.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "os/sys_wmi.h"
#include "text/utf.h"

namespace zv {
namespace {


constexpr const char* kSchtasks = "C:\\Windows\\System32\\schtasks.exe";
constexpr const char* kLocal = "C:\\Users\\tester\\AppData\\Local";
constexpr const char* kSlp = "SoftwareLicensingProduct";
constexpr const char* kOspp = "OfficeSoftwareProtectionProduct";
constexpr const char* kSlpOffice = "0ff1ce15-a989-479d-af46-f275c6370663";
constexpr const char* kOsppOffice = "59a52881-a989-479d-af46-f275c6370663";
constexpr const char* kWindowsApp = "55c92734-d682-4d71-983e-d6ec3f16059f";


class TasksKeysTest : public EngineTest {
 protected:
  TasksKeysTest() {
    machine_.system_root = "C:\\Windows";
    machine_.local_app_data = kLocal;
  }

  StepItems tasks(bool dry_run) { return step(remove_scheduled_tasks, {.dry_run = dry_run}); }
  StepItems keys(ProductFamily target, bool dry_run, bool user_settings = false) {
    return step(remove_keys_and_licences, {.target = target, .dry_run = dry_run, .user_settings = user_settings});
  }

  // schtasks.exe answering its starts one after the other with these
  // scripts: each run installs the script of the next start.
  void schtasks_runs(std::vector<sim::ToolScript> runs) {
    runs_ = std::move(runs);
    for (size_t i = 0; i + 1 < runs_.size(); ++i) {
      auto own = runs_[i].on_start;
      runs_[i].on_start = [this, i, own](const std::vector<std::string>& args) {
        if (own) own(args);
        m_.add_program(kSchtasks, runs_[i + 1]);
      };
    }
    m_.add_program(kSchtasks, runs_.front());
  }

  std::vector<std::string> command_lines() const {
    std::vector<std::string> lines;
    for (const auto& child : m_.children()) lines.push_back(child.command_line);
    return lines;
  }

  void add_licensing_methods() {
    for (const char* cls : {kSlp, kOspp}) {
      m_.add_wmi_method(cls, "UninstallProductKey", [](auto& properties) { properties.erase("PartialProductKey"); });
    }
  }
  void add_product(const char* cls, std::map<std::string, std::string> properties) {
    (void)m_.add_wmi_object(cls, std::move(properties));
  }
  std::vector<std::string> partial_keys(const char* cls) const {
    std::vector<std::string> out;
    for (const auto& o : m_.wmi_objects(cls)) {
      auto it = o.find("PartialProductKey");
      out.push_back(it == o.end() ? "-" : it->second);
    }
    return out;
  }

  std::vector<sim::ToolScript> runs_;
};

// ---- Scheduled tasks ---------------------------------------------------------------

constexpr const char* kTaskList =
    "\r\n"
    "INFO: \"\\Microsoft\\Office\\NotAField\"\r\n"
    "\"\\Microsoft\\Office\\OfficeTelemetryAgentLogOn2016\",\"N/A\",\"Ready\"\r\n"
    "\"\\Microsoft\\OfficeX\\T\",\"N/A\",\"Ready\"\r\n"
    "  \"\\MICROSOFT\\OFFICE\\Office Automatic Updates 2.0\",\"5/1/2024 3:00:00 AM\",\"Ready\"\n"
    "\"\\Microsoft\\Windows\\Defrag\\ScheduledDefrag\",\"N/A\",\"Ready\"\r\n"
    "\"\\Microsoft\\Office\\OfficeTelemetryAgentLogOn2016\",\"N/A\",\"Disabled\"\r\n"
    "\"\\Microsoft\\Office\\Caf\xE9\",\"N/A\",\"Ready\"\r\n"
    "\"\\Microsoft\\Office\\\"\r\n"
    "\"\\Microsoft\\Office\\Unterminated\r\n";

TEST_F(TasksKeysTest, DryRunListsTheOfficeTasksOnceInByteOrderAndDeletesNothing) {
  m_.add_program(kSchtasks, {.exit_code = 1, .run_time_ms = 200, .output = kTaskList});
  StepItems items = tasks(true);
  const std::vector<ReportItem> expected = {
      normal("task", "\\MICROSOFT\\OFFICE\\Office Automatic Updates 2.0"),
      normal("task", "\\Microsoft\\Office\\"),
      normal("task", "\\Microsoft\\Office\\Caf\uFFFD"),
      normal("task", "\\Microsoft\\Office\\OfficeTelemetryAgentLogOn2016"),
      normal("task", "\\Microsoft\\Office\\Unterminated"),
  };
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 0u);
  EXPECT_TRUE(changes().empty()) << changes().front();
  // The listing is the only tool run: hidden, input from the null device,
  // output captured.
  ASSERT_EQ(m_.children().size(), 1u);
  const auto& child = m_.children().front();
  EXPECT_EQ(child.program, kSchtasks);
  EXPECT_EQ(child.command_line, "\"C:\\Windows\\System32\\schtasks.exe\" /Query /FO CSV /NH");
  EXPECT_EQ(child.creation_flags, sys::child::create_no_window);
  EXPECT_TRUE(child.stdin_null);
  EXPECT_FALSE(child.output_null);
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(TasksKeysTest, LongListIsReadWhileTheListerRuns) {
  // Far more than a pipe holds: a lister waited for before its output is
  // read would never end (the simulation stops the test on that wait).
  std::string listing;
  for (int i = 0; i < 3000; ++i) listing += "\"\\Microsoft\\Windows\\Task" + std::to_string(i) + "\",\"N/A\",\"Ready\"\r\n";
  listing += "\"\\Microsoft\\Office\\Last\",\"N/A\",\"Ready\"\r\n";
  ASSERT_GT(listing.size(), 100'000u);
  m_.add_program(kSchtasks, {.run_time_ms = 60'000, .output = listing});
  StepItems items = tasks(true);
  EXPECT_EQ(items.items, (std::vector<ReportItem>{normal("task", "\\Microsoft\\Office\\Last")}));
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(TasksKeysTest, ListerThatCannotStartOrPrintsNothingRecordsNothing) {
  EXPECT_TRUE(tasks(false).items.empty());  // no schtasks.exe at all
  EXPECT_TRUE(m_.children().empty());

  m_.add_program(kSchtasks, {.output = kTaskList});
  m_.add_fault({sim::Call::CreateProcess, kSchtasks, sys::err::access_denied, 1});
  EXPECT_TRUE(tasks(false).items.empty());
  EXPECT_TRUE(m_.children().empty());

  m_.add_program(kSchtasks, {.exit_code = 1, .output = "INFO: No scheduled tasks are present in the system.\r\n"});
  EXPECT_TRUE(tasks(false).items.empty());
  EXPECT_EQ(m_.children().size(), 1u);  // the listing alone
  EXPECT_TRUE(changes().empty());
}

TEST_F(TasksKeysTest, EachOfficeTaskIsDeletedAndEveryOutcomeRecorded) {
  const std::string listing =
      "\"\\Microsoft\\Office\\Z\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\Office Automatic Updates 2.0\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\B\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\C\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\A\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\B\",\"N/A\",\"Ready\"\r\n";
  sim::ToolScript hangs{.never_ends = true};
  hangs.on_start = [this](const std::vector<std::string>&) {
    m_.add_fault({sim::Call::CreateProcess, kSchtasks, sys::err::access_denied, 1});  // the next start
  };
  schtasks_runs({
      {.output = listing},                    // the listing
      {.exit_code = 0, .run_time_ms = 1500},  // A
      {.exit_code = 1},                       // B
      {.exit_code = 0x80041318u},             // C
      hangs,                                  // "Office Automatic Updates 2.0": ended after 300 s
      {.exit_code = 0},                       // Z: never starts
  });
  const uint64_t start = m_.now_ns();
  StepItems items = tasks(false);

  const std::vector<ReportItem> expected = {
      normal("task", "\\Microsoft\\Office\\A"),
      failed("task", "\\Microsoft\\Office\\B — schtasks.exe: code 1"),
      failed("task", "\\Microsoft\\Office\\C — schtasks.exe: code -2147216616"),
      failed("task", "\\Microsoft\\Office\\Office Automatic Updates 2.0 — timed out"),
      failed("task", "\\Microsoft\\Office\\Z — Access is denied. (os error 5)"),
  };
  EXPECT_EQ(items.items, expected);
  EXPECT_GT(m_.now_ns() - start, 300'000'000'000u);  // the hanging one had its full time

  const std::vector<std::string> expected_lines = {
      "\"C:\\Windows\\System32\\schtasks.exe\" /Query /FO CSV /NH",
      "\"C:\\Windows\\System32\\schtasks.exe\" /Delete /TN \\Microsoft\\Office\\A /F",
      "\"C:\\Windows\\System32\\schtasks.exe\" /Delete /TN \\Microsoft\\Office\\B /F",
      "\"C:\\Windows\\System32\\schtasks.exe\" /Delete /TN \\Microsoft\\Office\\C /F",
      "\"C:\\Windows\\System32\\schtasks.exe\" /Delete /TN \"\\Microsoft\\Office\\Office Automatic Updates 2.0\" /F",
  };
  EXPECT_EQ(command_lines(), expected_lines);
  for (size_t i = 1; i < m_.children().size(); ++i) {
    EXPECT_TRUE(m_.children()[i].output_null) << i;
    EXPECT_EQ(m_.children()[i].creation_flags, sys::child::create_no_window) << i;
  }
  EXPECT_TRUE(m_.children()[4].terminated);
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(TasksKeysTest, TaskTextsInUkrainian) {
  set_language(Language::Ukrainian);
  schtasks_runs({{.output = "\"\\Microsoft\\Office\\A\"\r\n\"\\Microsoft\\Office\\B\"\r\n"},
                 {.exit_code = 2},
                 {.never_ends = true}});
  StepItems items = tasks(false);
  const std::vector<ReportItem> expected = {
      failed("завдання", "\\Microsoft\\Office\\A — schtasks.exe: код 2"),
      failed("завдання", "\\Microsoft\\Office\\B — перевищено час очікування"),
  };
  EXPECT_EQ(items.items, expected);
}

// ---- Product keys ------------------------------------------------------------------

constexpr const char* kSlpQuery =
    "SELECT ID, Name, PartialProductKey FROM SoftwareLicensingProduct "
    "WHERE ApplicationId='0ff1ce15-a989-479d-af46-f275c6370663' AND PartialProductKey IS NOT NULL";

class ProductKeysTest : public TasksKeysTest {
 protected:
  // Office's keys in both licensing classes, among a Windows key, a licence
  // without a key and an object without a path.
  void add_products() {
    add_product(kSlp, {{"__RELPATH", "SoftwareLicensingProduct.ID=\"a1\""}, {"ID", "a1"},
                       {"ApplicationId", kSlpOffice},
                       {"Name", "Office 16, Office16O365ProPlusR_Subscription1 edition"},
                       {"PartialProductKey", "AAAAA"}});
    add_product(kSlp, {{"ID", "w1"}, {"ApplicationId", kWindowsApp},
                       {"Name", "Windows(R), Professional edition"}, {"PartialProductKey", "WWWWW"}});
    add_product(kSlp, {{"ID", "v1"}, {"ApplicationId", kSlpOffice},
                       {"Name", "Office 16, Office16VisioProR_Grace edition"}, {"PartialProductKey", "BBBBB"}});
    add_product(kSlp, {{"ID", "n1"}, {"ApplicationId", kSlpOffice}, {"Name", "Office 16, Office16StandardVL_KMS edition"}});
    add_product(kSlp, {{"ID", "p1"}, {"ApplicationId", "0FF1CE15-A989-479D-AF46-F275C6370663"},
                       {"Name", "Office 16, OFFICE16PROJECTPROR_Retail edition"}, {"PartialProductKey", "CCCCC"}});
    add_product(kSlp, {{"ID", "c1"}, {"ApplicationId", kSlpOffice},
                       {"Name", "Office 16 Click-to-Run Extensibility"}, {"PartialProductKey", "DDDDD"}});
    add_product(kSlp, {{"ApplicationId", kSlpOffice}, {"Name", "Office 16, no path"}, {"PartialProductKey", "XXXXX"}});
    add_product(kOspp, {{"ID", "f1"}, {"ApplicationId", kOsppOffice},
                        {"Name", "Office 15, OfficeProPlusVL_KMS_Client edition"}, {"PartialProductKey", "FFFFF"}});
    add_product(kOspp, {{"ID", "g1"}, {"ApplicationId", kOsppOffice}, {"PartialProductKey", "GGGGG"}});
  }

  static ReportItem key(std::string text) { return normal("product key", std::move(text)); }
  static ReportItem key_failed(std::string text) { return failed("product key", std::move(text)); }

  const std::string a_ = "Office 16, Office16O365ProPlusR_Subscription1 edition (…AAAAA)";
  const std::string b_ = "Office 16, Office16VisioProR_Grace edition (…BBBBB)";
  const std::string c_ = "Office 16, OFFICE16PROJECTPROR_Retail edition (…CCCCC)";
  const std::string d_ = "Office 16 Click-to-Run Extensibility (…DDDDD)";
  const std::string f_ = "Office 15, OfficeProPlusVL_KMS_Client edition (…FFFFF)";
  const std::string g_ = "Office (…GGGGG)";
};

TEST_F(ProductKeysTest, EachTargetKeepsItsOwnKeys) {
  add_products();
  add_licensing_methods();
  struct Case {
    ProductFamily target;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {ProductFamily::Office, {a_, f_, g_}},
      {ProductFamily::Visio, {b_}},
      {ProductFamily::Project, {c_}},
      {ProductFamily::Everything, {a_, b_, c_, d_, f_, g_}},
  };
  for (const Case& c : cases) {
    std::vector<ReportItem> expected;
    for (const auto& text : c.texts) expected.push_back(key(text));
    EXPECT_EQ(keys(c.target, true).items, expected) << static_cast<int>(c.target);
  }
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(partial_keys(kSlp), (std::vector<std::string>{"AAAAA", "WWWWW", "BBBBB", "-", "CCCCC", "DDDDD", "XXXXX"}));
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(ProductKeysTest, EachKeyIsUninstalledOverItsOwnConnection) {
  add_products();
  m_.add_wmi_method(kSlp, "UninstallProductKey", [this](auto& properties) {
    properties.erase("PartialProductKey");
    // The connection of the next key fails; the one after works again.
    if (properties["ID"] == "a1") {
      m_.add_fault({sim::Call::ConnectServer, "", 0x80041003u, 1, std::string("Access denied by WMI \r\n")});
    }
  });
  m_.add_wmi_method(kOspp, "UninstallProductKey", [](auto& properties) { properties.erase("PartialProductKey"); });
  m_.add_fault({sim::Call::ExecMethod, "SoftwareLicensingProduct.ID=\"p1\" UninstallProductKey", 0xC004F014u, 0,
                std::string("The Software Licensing Service reported that the product key is not available.\r\n")});
  m_.add_fault({sim::Call::ExecMethod, "SoftwareLicensingProduct.ID=\"c1\" UninstallProductKey", 0x80070005u});

  StepItems items = keys(ProductFamily::Everything, false);
  const std::vector<ReportItem> expected = {
      key(a_),
      key_failed(b_ + " — Access denied by WMI (0x80041003)"),
      key_failed(c_ + " — The Software Licensing Service reported that the product key is not available. (0xC004F014)"),
      key_failed(d_ + " — Access is denied. (0x80070005)"),
      key(f_),
      key(g_),
  };
  EXPECT_EQ(items.items, expected);
  const std::vector<std::string> expected_changes = {
      "ExecMethod SoftwareLicensingProduct.ID=\"a1\" UninstallProductKey",
      "ExecMethod OfficeSoftwareProtectionProduct.ID=\"f1\" UninstallProductKey",
      "ExecMethod OfficeSoftwareProtectionProduct.ID=\"g1\" UninstallProductKey",
  };
  EXPECT_EQ(changes(), expected_changes);
  EXPECT_EQ(partial_keys(kSlp), (std::vector<std::string>{"-", "WWWWW", "BBBBB", "-", "CCCCC", "DDDDD", "XXXXX"}));
  EXPECT_EQ(partial_keys(kOspp), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(m_.open_handles(), 0u);
}

TEST_F(ProductKeysTest, WmiDownGivesOneItemAndTheLicenceFilesStillGo) {
  add_products();
  m_.set_wmi_available(false);
  m_.add_file(std::string(kLocal) + "\\Microsoft\\Office\\Licenses\\5\\a.lic", 1000);

  StepItems office = keys(ProductFamily::Office, false);
  EXPECT_EQ(office.items, (std::vector<ReportItem>{failed("WMI", "The RPC server is unavailable. (0x800706BA)")}));

  StepItems everything = keys(ProductFamily::Everything, false);
  ASSERT_EQ(everything.items.size(), 2u);
  EXPECT_EQ(everything.items[0], failed("WMI", "The RPC server is unavailable. (0x800706BA)"));
  EXPECT_EQ(everything.items[1].label, "folder");
  EXPECT_TRUE(everything.items[1].text.starts_with(std::string(kLocal) + "\\Microsoft\\Office\\Licenses"))
      << everything.items[1].text;
  EXPECT_FALSE(m_.exists(std::string(kLocal) + "\\Microsoft\\Office\\Licenses"));
}

TEST_F(ProductKeysTest, FailedQueryOrFetchSkipsOnlyThatClass) {
  const std::vector<sim::Fault> faults = {
      {sim::Call::ExecQuery, kSlpQuery, 0x80041017u, 0, std::string("Invalid query")},
      {sim::Call::WmiNext, kSlp, 0x80041001u},
  };
  for (const auto& fault : faults) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    (void)machine.add_wmi_object(kSlp, {{"ID", "a1"}, {"ApplicationId", kSlpOffice}, {"Name", "Office A"},
                                        {"PartialProductKey", "AAAAA"}});
    (void)machine.add_wmi_object(kOspp, {{"ID", "f1"}, {"ApplicationId", kOsppOffice}, {"Name", "Office F"},
                                         {"PartialProductKey", "FFFFF"}});
    machine.add_wmi_method(kOspp, "UninstallProductKey");
    machine.add_fault(fault);
    StepItems items = keys(ProductFamily::Office, false);
    EXPECT_EQ(items.items, (std::vector<ReportItem>{key("Office F (…FFFFF)")}))
        << sim::call_name(fault.call);
    EXPECT_EQ(machine.changes(), (std::vector<std::string>{
                                     "ExecMethod OfficeSoftwareProtectionProduct.ID=\"f1\" UninstallProductKey"}));
  }
}

TEST_F(ProductKeysTest, NoLicensingClassesRecordNothing) {
  // Neither class exists (a machine without the older licensing service and
  // with no licences): both queries fail and nothing is recorded.
  EXPECT_TRUE(keys(ProductFamily::Office, false).items.empty());
  m_.add_wmi_class(kSlp);
  m_.add_wmi_class(kOspp);
  EXPECT_TRUE(keys(ProductFamily::Office, false).items.empty());
  EXPECT_TRUE(changes().empty());
}

// ---- Licence folders and keys ----------------------------------------------------

class LicenceFilesTest : public TasksKeysTest {
 protected:
  void add_licences() {
    m_.add_file(std::string(kLocal) + "\\Microsoft\\Office\\Licenses\\5\\a.lic", 2048);
    m_.add_folder(std::string(kLocal) + "\\Microsoft\\Office\\16.0\\Licensing");
    m_.set_string(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing", "x", "y");
    m_.create_key(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\15.0\\Common\\Licensing\\Sub");
  }
  static std::vector<std::string> labels_and_starts(const StepItems& items) {
    std::vector<std::string> out;
    for (const auto& i : items.items) out.push_back(i.label + ": " + i.text.substr(0, i.text.find(" (")));
    return out;
  }
};

TEST_F(LicenceFilesTest, EverythingRemovesTheUsersLicencesInOrder) {
  add_licences();
  StepItems items = keys(ProductFamily::Everything, false);
  const std::vector<std::string> expected = {
      "folder: C:\\Users\\tester\\AppData\\Local\\Microsoft\\Office\\Licenses",
      "folder: C:\\Users\\tester\\AppData\\Local\\Microsoft\\Office\\16.0\\Licensing",
      "key: HKCU\\SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing",
      "key: HKCU\\SOFTWARE\\Microsoft\\Office\\15.0\\Common\\Licensing",
  };
  EXPECT_EQ(labels_and_starts(items), expected);
  for (const auto& i : items.items) EXPECT_EQ(i.kind, ItemKind::Normal) << i.text;
  EXPECT_FALSE(m_.exists(std::string(kLocal) + "\\Microsoft\\Office\\Licenses"));
  EXPECT_FALSE(m_.exists(std::string(kLocal) + "\\Microsoft\\Office\\16.0\\Licensing"));
  EXPECT_FALSE(m_.key_exists(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing"));
  EXPECT_FALSE(m_.key_exists(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\15.0\\Common\\Licensing"));
  EXPECT_TRUE(m_.key_exists(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\16.0\\Common"));
}

TEST_F(LicenceFilesTest, NoAppDataFolderSkipsTheFoldersAndSingleProductsTouchNothing) {
  add_licences();
  EXPECT_TRUE(keys(ProductFamily::Office, false).items.empty());
  EXPECT_TRUE(keys(ProductFamily::Visio, false, true).items.empty());
  EXPECT_TRUE(changes().empty());

  machine_.local_app_data.clear();
  const std::vector<std::string> keys_only = {
      "key: HKCU\\SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing",
      "key: HKCU\\SOFTWARE\\Microsoft\\Office\\15.0\\Common\\Licensing",
  };
  EXPECT_EQ(labels_and_starts(keys(ProductFamily::Everything, false)), keys_only);
  EXPECT_TRUE(m_.exists(std::string(kLocal) + "\\Microsoft\\Office\\Licenses\\5\\a.lic"));
}

// ---- Credentials -------------------------------------------------------------------

class CredentialsTest : public TasksKeysTest {
 protected:
  void add_credentials() {
    m_.add_credential("MicrosoftOffice16_Data:SSPI:tester@example.com", sys::cred::type_generic);
    m_.add_credential("OneDrive Cached Credential", sys::cred::type_generic);
    m_.add_credential("microsoftoffice15_Data:orgid:tester@example.com", sys::cred::type_generic);
    m_.add_credential_wide(u"MicrosoftOffice16_Data:\xD800", sys::cred::type_generic);  // ill-formed
    m_.add_credential("MicrosoftOffice16_Data:live:cid=1", sys::cred::type_domain_password);
  }
  static std::vector<ReportItem> only_credentials(const StepItems& items) {
    std::vector<ReportItem> out;
    for (const auto& i : items.items) {
      if (i.label == "credential" || i.kind == ItemKind::Note) out.push_back(i);
    }
    return out;
  }
};

TEST_F(CredentialsTest, DeletedOnlyForEverythingWithSettingsAsTheUserHimself) {
  const ReportItem not_accessible = note("another Windows user's credentials are not accessible");
  struct Case {
    const char* name;
    ProductFamily target;
    bool user_settings;
    bool user_is_self;
    size_t items;  // credentials recorded (or the note alone)
    bool note;
  };
  const std::vector<Case> cases = {
      {"settings off", ProductFamily::Everything, false, true, 0, false},
      {"single product", ProductFamily::Office, true, true, 0, false},
      {"another account", ProductFamily::Everything, true, false, 1, true},
      {"the user himself", ProductFamily::Everything, true, true, 3, false},
  };
  for (const Case& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.add_credential("MicrosoftOffice16_Data:SSPI:a", sys::cred::type_generic);
    machine.add_credential("MicrosoftOffice15_Data:ADAL:b", sys::cred::type_generic);
    machine.add_credential("MicrosoftOffice16_Data:live:c", sys::cred::type_generic);
    machine_.user_is_self = c.user_is_self;
    auto items = only_credentials(keys(c.target, false, c.user_settings));
    ASSERT_EQ(items.size(), c.items) << c.name;
    if (c.note) {
      EXPECT_EQ(items[0], not_accessible) << c.name;
    }
    EXPECT_EQ(machine.credential_targets().size(), c.note ? 3u : 3u - c.items) << c.name;
  }
}

TEST_F(CredentialsTest, EveryMatchingCredentialIsDeletedOrFails) {
  add_credentials();
  m_.add_fault({sim::Call::CredDelete, "microsoftoffice15_Data:orgid:tester@example.com", sys::err::access_denied});
  StepItems items = keys(ProductFamily::Everything, false, true);
  const std::vector<ReportItem> expected = {
      normal("credential", "MicrosoftOffice16_Data:SSPI:tester@example.com"),
      failed("credential", "microsoftoffice15_Data:orgid:tester@example.com — Access is denied. (0x80070005)"),
      normal("credential", "MicrosoftOffice16_Data:live:cid=1"),
  };
  EXPECT_EQ(only_credentials(items), expected);
  const std::vector<std::string> left = {"OneDrive Cached Credential", "microsoftoffice15_Data:orgid:tester@example.com",
                                         wtf8_from_wide(u"MicrosoftOffice16_Data:\xD800")};
  EXPECT_EQ(m_.credential_targets(), left);
  EXPECT_EQ(changes(), (std::vector<std::string>{"CredDelete MicrosoftOffice16_Data:SSPI:tester@example.com",
                                                 "CredDelete MicrosoftOffice16_Data:live:cid=1"}));
}

TEST_F(CredentialsTest, EmptyStoreOrFailedEnumerationRecordsNothing) {
  EXPECT_TRUE(keys(ProductFamily::Everything, false, true).items.empty());
  add_credentials();
  m_.add_fault({sim::Call::CredEnumerate, "MicrosoftOffice*", sys::err::access_denied});
  EXPECT_TRUE(keys(ProductFamily::Everything, false, true).items.empty());
  EXPECT_EQ(m_.credential_targets().size(), 5u);
  EXPECT_TRUE(changes().empty());
}

TEST_F(CredentialsTest, TextsInUkrainian) {
  set_language(Language::Ukrainian);
  add_credentials();
  m_.add_fault({sim::Call::CredDelete, "", sys::err::access_denied, 1});
  m_.add_wmi_method(kSlp, "UninstallProductKey");
  add_product(kSlp, {{"ID", "a1"}, {"ApplicationId", kSlpOffice}, {"Name", "Office A"}, {"PartialProductKey", "AAAAA"}});
  auto items = keys(ProductFamily::Everything, false, true).items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], normal("ключ продукту", "Office A (…AAAAA)"));
  EXPECT_EQ(items[1], failed("облікові дані", "MicrosoftOffice16_Data:SSPI:tester@example.com — Access is denied. (0x80070005)"));
  EXPECT_EQ(items[2].label, "облікові дані");

  machine_.user_is_self = false;
  EXPECT_EQ(keys(ProductFamily::Everything, true, true).items.back(),
            note("облікові дані іншого користувача Windows недоступні"));
}

// ---- The dry run of both steps -------------------------------------------------------

class DryRunTest : public ProductKeysTest {};

TEST_F(DryRunTest, EverythingWithSettingsListsAllAndChangesNothing) {
  m_.add_program(kSchtasks, {.output = kTaskList});
  add_products();
  add_licensing_methods();
  m_.add_file(std::string(kLocal) + "\\Microsoft\\Office\\Licenses\\5\\a.lic", 2048);
  m_.create_key(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing");
  m_.add_credential("MicrosoftOffice16_Data:SSPI:tester@example.com", sys::cred::type_generic);

  EXPECT_EQ(tasks(true).items.size(), 5u);
  StepItems items = keys(ProductFamily::Everything, true, true);
  std::vector<std::string> labels;
  for (const auto& i : items.items) {
    labels.push_back(i.label);
    EXPECT_EQ(i.kind, ItemKind::Normal) << i.text;
  }
  const std::vector<std::string> expected = {"product key", "product key", "product key", "product key",
                                             "product key", "product key", "folder",      "key",
                                             "credential"};
  EXPECT_EQ(labels, expected);

  EXPECT_TRUE(changes().empty()) << changes().front();
  ASSERT_EQ(m_.children().size(), 1u);  // the task listing only
  EXPECT_FALSE(m_.children()[0].output_null);
  EXPECT_EQ(partial_keys(kOspp), (std::vector<std::string>{"FFFFF", "GGGGG"}));
  EXPECT_EQ(m_.credential_targets().size(), 1u);
  EXPECT_TRUE(m_.exists(std::string(kLocal) + "\\Microsoft\\Office\\Licenses\\5\\a.lic"));
  EXPECT_TRUE(m_.key_exists(sim::Root::CurrentUser, "SOFTWARE\\Microsoft\\Office\\16.0\\Common\\Licensing"));
  EXPECT_EQ(m_.open_handles(), 0u);
}

}  // namespace
}  // namespace zv
