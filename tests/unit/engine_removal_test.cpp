// The removal primitives against the simulated machine: the folder guard,
// sizes, the ownership retry, keys, values, the add-in keep rule and the walk
// callbacks.
#include <algorithm>

#include "engine/removal.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/files.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "os/sys_security.h"
#include "sim_fixture.h"
#include "text/utf.h"

namespace zv {


namespace {

using sim::Call;
using sim::Fault;
using sim::Root;

constexpr std::string_view kInUseEn = "some files are in use; restart the computer and repeat";
constexpr std::string_view kInUseUk = "частина файлів зайнята; перезавантажте комп'ютер і повторіть";


std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class Removal : public testing::EngineTest {
 protected:
  // A fresh run's context on the installed machine (roots HKLM and HKCU),
  // live until dry(); the primitives are called with it.
  Removal() { use_machine_context(); }
  testing::EngineRun run_ = run();
  EngineContext& ctx_ = run_.ctx();

  StepItems take() { return run_.take(); }
  void dry() { ctx_.dry_run = true; }

  bool logged(std::string_view line) const {
    return std::find(changes().begin(), changes().end(), line) != changes().end();
  }
  bool logged_call(std::string_view call) const {
    return std::any_of(changes().begin(), changes().end(),
                       [&](const std::string& l) { return l.rfind(std::string(call) + " ", 0) == 0; });
  }
  // Position of a line in the change log (size when absent).
  size_t log_index(std::string_view line) const {
    return static_cast<size_t>(std::find(changes().begin(), changes().end(), line) - changes().begin());
  }
};

// ---- The folder guard -------------------------------------------------------

// The rule, by components: the path must be drive-absolute ("C:\...") or UNC
// ("\\server\share\..."), and its root (the drive or the share) counts as one
// component; two more components are needed, so a drive root, a share and a
// folder directly below either are refused. A "." or ".." component (or any
// component of dots and blanks alone) refuses the path wherever it stands,
// so "C:\Windows\System32\.." is not taken as two levels deep.
TEST(FolderGuard, Table) {
  struct Case {
    const char* path;
    bool accepted;
  };
  const Case cases[] = {
      {"", false},
      {"C:", false},
      {"C:\\", false},
      {"c:/", false},
      {"C:\\Windows", false},
      {"C:\\Program Files\\", false},
      {"C:\\Windows\\..", false},
      {"C:\\Windows\\System32\\..", false},
      {"C:\\Windows\\System32\\..\\..\\Users", false},
      {"C:\\a\\.\\b", false},
      {"C:\\a\\b\\.", false},
      {"C:\\a\\b\\...", false},
      {"C:\\a\\b\\. .", false},
      {"C:\\a\\b\\  ", false},
      {"C:a\\b\\c", false},          // drive-relative
      {"a\\b\\c", false},            // relative
      {"\\a\\b\\c", false},          // rooted on the current drive
      {"\\\\server", false},
      {"\\\\server\\share", false},
      {"\\\\server\\share\\Office", false},
      {"\\\\server\\share\\Office\\16", true},
      {"\\\\.\\C:\\a\\b", false},    // device namespace
      {"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1\\Windows", false},
      {"\\\\?\\C:\\a", false},
      {"\\\\?\\C:\\a\\b", true},
      {"\\\\?\\C:\\a\\..\\b", false},
      {"\\\\?\\UNC\\server\\share\\a", false},
      {"\\\\?\\UNC\\server\\share\\a\\b", true},
      {"C:\\Program Files\\Microsoft Office", true},
      {"C:/ProgramData/Microsoft/Office", true},
      {"D:\\a\\b\\c\\d", true},
      {"C:\\a\\.b", true},  // a name that starts with a dot is a name
      {"C:\\a\\b.", true},
      {"C:\\a\\..b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_removable_folder_path(c.path), c.accepted) << c.path;
}

TEST_F(Removal, RefusedPathsAreNeitherRecordedNorTouched) {
  m_.add_file("C:\\Windows\\System32\\kernel32.dll", 700000);
  m_.add_file("C:\\Program Files\\Microsoft Office\\root\\winword.exe", 1000);
  m_.add_file("C:\\Data\\file.txt", 10);
  m_.set_current_directory("C:\\Program Files");
  const std::vector<std::string> before = m_.all_paths();
  const char* paths[] = {
      "C:\\",
      "C:\\Windows",
      "C:\\Program Files",
      "C:\\Windows\\System32\\..",  // resolves to C:\Windows
      "C:\\Program Files\\Microsoft Office\\..\\..\\Windows",
      "C:\\Windows\\System32\\.",
      "Microsoft Office\\root",  // relative: would resolve below the current folder
      "C:\\Data\\file.txt\\x",
      "C:\\Data\\file.txt",      // a file is no folder (and first-level anyway)
      "C:\\Data\\missing\\x",
      "C:\\Program Files\\Microsoft Office\\root\\winword.exe",  // a file
  };
  for (bool dry_run : {true, false}) {
    ctx_.dry_run = dry_run;
    for (const char* path : paths) remove_folder(ctx_, path);
    EXPECT_EQ(take(), StepItems{}) << dry_run;
  }
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.all_paths(), before);
}

// ---- Sizes and removed bytes ------------------------------------------------

TEST_F(Removal, FolderItemCarriesTheTotalOfItsFilesAndCountsIt) {
  const std::string office = "C:\\Program Files\\Microsoft Office";
  m_.add_file(office + "\\root\\winword.exe", 2000);
  m_.add_file(office + "\\root\\Office16\\mso.dll", 1500);
  m_.add_folder(office + "\\empty");
  // A junction inside is neither followed nor counted, and its target stays.
  m_.add_file("C:\\Shared\\Big\\huge.bin", 50ull << 20);
  m_.add_junction(office + "\\root\\shared", "C:\\Shared\\Big");

  for (bool dry_run : {true, false}) {
    ctx_.dry_run = dry_run;
    remove_folder(ctx_, office);
    const StepItems items = take();
    EXPECT_EQ(items.items, (std::vector<ReportItem>{normal("folder", office + " (3.4 KB)")})) << dry_run;
    EXPECT_EQ(items.removed_bytes, 3500u) << dry_run;
    if (dry_run) {
      EXPECT_TRUE(changes().empty());
      EXPECT_TRUE(m_.exists(office + "\\root\\winword.exe"));
    }
  }
  EXPECT_FALSE(m_.exists(office));
  EXPECT_TRUE(m_.exists("C:\\Shared\\Big\\huge.bin"));
  EXPECT_FALSE(logged_call("AdjustPrivilege"));  // the first removal was enough
}

TEST_F(Removal, EmptyFolderIsZeroBytesAndTheJournalAddsUp) {
  m_.add_folder("C:\\ProgramData\\Microsoft\\Office");
  m_.add_file("C:\\ProgramData\\Microsoft\\OfficeSoftwareProtectionPlatform\\a", 3u << 20);
  remove_folder(ctx_, "C:\\ProgramData\\Microsoft\\Office");
  remove_folder(ctx_, "C:\\ProgramData\\Microsoft\\OfficeSoftwareProtectionPlatform");
  const StepItems items = take();
  EXPECT_EQ(items.items, (std::vector<ReportItem>{normal("folder", "C:\\ProgramData\\Microsoft\\Office (0 KB)"),
                          normal("folder", "C:\\ProgramData\\Microsoft\\OfficeSoftwareProtectionPlatform (3 MB)")}));
  EXPECT_EQ(items.removed_bytes, 3u << 20);
}

TEST_F(Removal, LinkGivenAsTheFolderLosesOnlyTheLinkAndCountsNothing) {
  m_.add_file("C:\\Data\\Target\\big.bin", 4096);
  m_.add_junction("C:\\Data\\Links\\Junction", "C:\\Data\\Target");
  m_.add_symlink("C:\\Data\\Links\\Symlink", "C:\\Data\\Target", true);
  for (bool dry_run : {true, false}) {
    ctx_.dry_run = dry_run;
    remove_folder(ctx_, "C:\\Data\\Links\\Junction");
    remove_folder(ctx_, "C:\\Data\\Links\\Symlink");
    const StepItems items = take();
    EXPECT_EQ(items.items, (std::vector<ReportItem>{normal("folder", "C:\\Data\\Links\\Junction (0 KB)"),
                                         normal("folder", "C:\\Data\\Links\\Symlink (0 KB)")}))
        << dry_run;
    EXPECT_EQ(items.removed_bytes, 0u) << dry_run;
    if (dry_run) {
      EXPECT_TRUE(changes().empty());
    }
  }
  EXPECT_FALSE(m_.exists("C:\\Data\\Links\\Junction"));
  EXPECT_FALSE(m_.exists("C:\\Data\\Links\\Symlink"));
  EXPECT_TRUE(m_.exists("C:\\Data\\Target\\big.bin"));
}

TEST_F(Removal, LinkThatStaysNeverResetsItsTargetsOwner) {
  m_.add_file("C:\\Data\\Target\\big.bin", 4096);
  m_.add_junction("C:\\Data\\Links\\Junction", "C:\\Data\\Target");
  m_.add_fault({Call::RemoveDirectory, "C:\\Data\\Links\\Junction", sys::err::access_denied});
  remove_folder(ctx_, "C:\\Data\\Links\\Junction");
  EXPECT_EQ(take().items, (std::vector<ReportItem>{failed("folder", "C:\\Data\\Links\\Junction (0 KB) — " +
                                                             std::string(kInUseEn))}));
  EXPECT_TRUE(changes().empty());  // no privilege, owner or list touched; nothing deleted
  EXPECT_TRUE(m_.file_info("C:\\Data\\Target")->owner.bytes.empty());
}

// ---- The ownership retry ----------------------------------------------------

// A file that only goes after the ownership reset: plain deletion is refused
// three times (the two passes and the file-by-file fallback of the first
// removal), the POSIX fallback once.
void refuse_until_owned(sim::Machine& m, const std::string& file) {
  m.add_fault({Call::DeleteFile, file, sys::err::access_denied, 3});
  m.add_fault({Call::DeleteFilePosix, file, sys::err::access_denied, 1});
}

TEST_F(Removal, FolderThatGoesAfterTheOwnershipResetIsOneNormalItem) {
  const std::string dir = "C:\\Program Files\\Microsoft Office\\Stubborn";
  m_.add_file(dir + "\\locked.dll", 2048);
  m_.add_file(dir + "\\free.txt", 1024);
  refuse_until_owned(m_, dir + "\\locked.dll");
  const size_t handles = m_.open_handles();

  remove_folder(ctx_, dir);
  const StepItems items = take();
  EXPECT_EQ(items.items, (std::vector<ReportItem>{normal("folder", dir + " (3 KB)")}));
  EXPECT_EQ(items.removed_bytes, 3072u);
  EXPECT_FALSE(m_.exists(dir));
  // Both privileges enabled, owner and list set on the folder and the file
  // left in it (pre-order), then the file deleted.
  EXPECT_TRUE(m_.privilege_enabled("SeTakeOwnershipPrivilege"));
  EXPECT_TRUE(m_.privilege_enabled("SeRestorePrivilege"));
  EXPECT_LT(log_index("AdjustPrivilege SeTakeOwnershipPrivilege"),
            log_index("AdjustPrivilege SeRestorePrivilege"));
  EXPECT_LT(log_index("AdjustPrivilege SeRestorePrivilege"), log_index("SetOwner " + dir));
  EXPECT_LT(log_index("SetOwner " + dir), log_index("SetDacl " + dir));
  EXPECT_LT(log_index("SetDacl " + dir), log_index("SetOwner " + dir + "\\locked.dll"));
  EXPECT_LT(log_index("SetDacl " + dir + "\\locked.dll"), log_index("DeleteFile " + dir + "\\locked.dll"));
  EXPECT_EQ(m_.open_handles(), handles);  // both token handles closed
}

TEST_F(Removal, OwnershipResetGivesAdministratorsFullInheritedAccess) {
  const std::string dir = "C:\\Data\\Office\\InUse";
  m_.add_file(dir + "\\open.dll", 10);
  m_.hold_open(dir + "\\open.dll");
  remove_folder(ctx_, dir);
  (void)take();
  for (const std::string& path : {dir, dir + "\\open.dll"}) {
    const auto info = m_.file_info(path);
    ASSERT_TRUE(info) << path;
    EXPECT_EQ(sim::sid_to_string(info->owner), "S-1-5-32-544") << path;
    EXPECT_TRUE(info->dacl_protected) << path;
    // ACL revision 2, one entry: allowed, inherited by files and folders,
    // FILE_ALL_ACCESS, the Administrators SID.
    const std::vector<uint8_t> expected = {
        2, 0, 32, 0, 1, 0, 0, 0,                       // ACL header, size 32, one ACE
        0, 3, 24, 0, 0xFF, 0x01, 0x1F, 0x00,           // ACE header, mask
        1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};  // S-1-5-32-544
    EXPECT_EQ(info->dacl.bytes, expected) << path;
  }
}

TEST_F(Removal, FolderThatSurvivesIsOneFailedItemInEitherLanguage) {
  const std::string dir = "C:\\Program Files\\Microsoft Office\\InUse";
  m_.add_file(dir + "\\open.dll", 5u << 20);
  m_.add_file(dir + "\\gone.txt", 100);
  m_.hold_open(dir + "\\open.dll");
  struct Case {
    Language language;
    std::string_view label;
    std::string_view size;
    std::string_view reason;
  };
  // gone.txt goes the first time; the 5 MB file stays both times.
  const Case cases[] = {{Language::English, "folder", "5 MB", kInUseEn},
                        {Language::Ukrainian, "тека", "5 МБ", kInUseUk}};
  for (const auto& c : cases) {
    set_language(c.language);
    remove_folder(ctx_, dir);
    const StepItems items = take();
    EXPECT_EQ(items.items, (std::vector<ReportItem>{failed(c.label, dir + " (" + std::string(c.size) + ") — " +
                                                             std::string(c.reason))}));
    EXPECT_EQ(items.removed_bytes, 0u);
  }
  EXPECT_TRUE(m_.exists(dir + "\\open.dll"));
  EXPECT_FALSE(m_.exists(dir + "\\gone.txt"));
}

TEST_F(Removal, OwnershipStepsThatFailAreSkippedAndTheSecondRemovalStillRuns) {
  struct Case {
    const char* name;
    bool take_held;
    bool restore_held;
    std::vector<Fault> faults;
    bool owner_set;
    bool take_enabled;
  };
  const Case cases[] = {
      {"both held", true, true, {}, true, true},
      {"only take-ownership held", true, false, {}, true, true},
      {"only restore held", false, true, {}, true, false},
      {"neither held", false, false, {}, false, false},
      {"no token", true, true, {{Call::OpenProcessToken, "", sys::err::access_denied}}, false, false},
      {"no lookup", true, true, {{Call::LookupPrivilege, "", sys::sec::err_no_such_privilege}}, false, false},
      {"adjust fails", true, true, {{Call::AdjustPrivilege, "", sys::err::access_denied}}, false, false},
      {"one lookup fails", true, true, {{Call::LookupPrivilege, "SeTakeOwnershipPrivilege", 1313}}, true, false},
      {"no SID", true, true, {{Call::CreateWellKnownSid, "26", sys::err::insufficient_buffer}}, false, true},
      {"no ACL", true, true, {{Call::SetEntriesInAcl, "S-1-5-32-544", sys::err::not_enough_memory}}, false, true},
  };
  for (const auto& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    const MachineContext machine = build_machine_context();
    testing::EngineRun one(machine, survey_, {});
    const std::string dir = "C:\\Data\\Office\\Stubborn";
    const std::string file = dir + "\\a.dll";
    m.add_file(file, 10);
    m.set_privilege_held("SeTakeOwnershipPrivilege", c.take_held);
    m.set_privilege_held("SeRestorePrivilege", c.restore_held);
    for (const Fault& f : c.faults) m.add_fault(f);
    // Refused by both passes of each removal, so that the final deletion
    // count shows that the second removal ran.
    m.add_fault({Call::DeleteFile, file, sys::err::access_denied});
    m.add_fault({Call::DeleteFilePosix, file, sys::err::access_denied});
    const size_t handles = m.open_handles();

    remove_folder(one.ctx(), dir);
    EXPECT_EQ(one.take().items, (std::vector<ReportItem>{failed("folder", dir + " (0 KB) — " + std::string(kInUseEn))}))
        << c.name;
    const auto info = m.file_info(dir);
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(!info->owner.bytes.empty(), c.owner_set) << c.name;
    EXPECT_EQ(m.privilege_enabled("SeTakeOwnershipPrivilege"), c.take_enabled) << c.name;
    EXPECT_EQ(m.open_handles(), handles) << c.name;
  }
}

// A held privilege that is not assigned (ERROR_NOT_ALL_ASSIGNED after a
// successful call) does not count as enabled.
TEST_F(Removal, NotAllAssignedIsNotEnabled) {
  m_.set_privilege_held("SeTakeOwnershipPrivilege", false);
  m_.set_privilege_held("SeRestorePrivilege", false);
  sys::Handle token;
  ASSERT_EQ(sys::open_process_token(sys::get_current_process(),
                                    sys::proc::token_adjust_privileges | sys::proc::token_query, token),
            0u);
  sys::PrivilegeId luid;
  ASSERT_EQ(sys::lookup_privilege_value(u"setakeownershipprivilege", luid), 0u);
  EXPECT_EQ(luid, (sys::PrivilegeId{9, 0}));
  uint32_t last_error = 0;
  EXPECT_TRUE(sys::adjust_token_privilege(token, luid, sys::sec::se_privilege_enabled, last_error));
  EXPECT_EQ(last_error, sys::err::not_all_assigned);
  EXPECT_TRUE(changes().empty());

  // A token opened without the adjust right cannot change anything.
  sys::Handle query_only;
  ASSERT_EQ(sys::open_process_token(sys::get_current_process(), sys::proc::token_query, query_only), 0u);
  m_.set_privilege_held("SeRestorePrivilege", true);
  ASSERT_EQ(sys::lookup_privilege_value(u"SeRestorePrivilege", luid), 0u);
  EXPECT_FALSE(sys::adjust_token_privilege(query_only, luid, sys::sec::se_privilege_enabled, last_error));
  EXPECT_EQ(last_error, sys::err::access_denied);
  EXPECT_FALSE(m_.privilege_enabled("SeRestorePrivilege"));
  EXPECT_EQ(sys::lookup_privilege_value(u"SeNoSuchPrivilege", luid), sys::sec::err_no_such_privilege);
}

TEST_F(Removal, DryRunTouchesNoPrivilege) {
  const std::string dir = "C:\\Data\\Office\\InUse";
  m_.add_file(dir + "\\open.dll", 10);
  m_.hold_open(dir + "\\open.dll");
  dry();
  remove_folder(ctx_, dir);
  EXPECT_EQ(take().items, (std::vector<ReportItem>{normal("folder", dir + " (0 KB)")}));
  EXPECT_TRUE(changes().empty());
  EXPECT_FALSE(m_.privilege_enabled("SeTakeOwnershipPrivilege"));
}

// ---- Keys -------------------------------------------------------------------

TEST_F(Removal, KeyIsRecordedAndDeletedWithItsSubkeys) {
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\16.0\\Common", "x", "1");
  m_.create_key(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0\\Word");
  dry();
  remove_key(ctx_, HiveSlot::Machine, "SOFTWARE\\Microsoft\\Office\\16.0");
  remove_key(ctx_, HiveSlot::User, "Software\\Microsoft\\Office");
  remove_key(ctx_, HiveSlot::User, "Software\\Microsoft\\Missing");
  const std::vector<ReportItem> expected = {normal("key", "HKLM\\SOFTWARE\\Microsoft\\Office\\16.0"),
                                            normal("key", "HKCU\\Software\\Microsoft\\Office")};
  EXPECT_EQ(take().items, expected);
  EXPECT_TRUE(changes().empty());

  ctx_.dry_run = false;
  remove_key(ctx_, HiveSlot::Machine, "SOFTWARE\\Microsoft\\Office\\16.0");
  remove_key(ctx_, HiveSlot::User, "Software\\Microsoft\\Office");
  remove_key(ctx_, HiveSlot::User, "Software\\Microsoft\\Missing");
  EXPECT_EQ(take().items, expected);
  EXPECT_FALSE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\16.0"));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office"));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, "Software\\Microsoft\\Office"));
}

TEST_F(Removal, KeyThatCannotBeDeletedIsAFailedItem) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\ClickToRun");
  m_.add_fault({Call::RegDeleteKey, "HKLM\\SOFTWARE\\Microsoft\\Office\\ClickToRun", sys::err::access_denied});
  m_.add_fault({Call::RegDeleteTree, "HKLM\\SOFTWARE\\Microsoft\\Office\\ClickToRun", sys::err::access_denied});
  remove_key(ctx_, HiveSlot::Machine, "SOFTWARE\\Microsoft\\Office\\ClickToRun");
  EXPECT_EQ(take().items, (std::vector<ReportItem>{failed("key", "HKLM\\SOFTWARE\\Microsoft\\Office\\ClickToRun — Access is denied. (os error 5)")}));
  EXPECT_TRUE(m_.key_exists(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\ClickToRun"));
}

TEST_F(Removal, KeyThatDoesNotOpenIsNotRecorded) {
  m_.create_key(Root::LocalMachine, "SOFTWARE\\Locked");
  m_.add_fault({Call::RegOpenKey, "HKLM\\SOFTWARE\\Locked", sys::err::access_denied});
  remove_key(ctx_, HiveSlot::Machine, "SOFTWARE\\Locked");
  remove_office_key_keep_addins(ctx_, HiveSlot::Machine, "SOFTWARE\\Locked");
  EXPECT_EQ(take(), StepItems{});
  EXPECT_TRUE(changes().empty());
}

TEST_F(Removal, UserSlotOnAnotherUsersHiveIsStillWrittenHkcu) {
  const std::string sid = "S-1-5-21-1000-1000-1000-1002";
  m_.create_key(Root::Users, sid + "\\Software\\Microsoft\\Office\\16.0");
  m_.create_key(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0");  // the program's own user
  sys::RegKey other;
  ASSERT_EQ(sys::reg_open_key_ex(sys::predefined_key(sys::reg::hkey_users), wide_from_wtf8(sid),
                                 sys::reg::key_all_access, other),
            0u);
  machine_.hives[static_cast<size_t>(HiveSlot::User)] = std::move(other);
  machine_.user_is_self = false;

  remove_key(ctx_, HiveSlot::User, "Software\\Microsoft\\Office\\16.0");
  EXPECT_EQ(take().items, (std::vector<ReportItem>{normal("key", "HKCU\\Software\\Microsoft\\Office\\16.0")}));
  EXPECT_FALSE(m_.key_exists(Root::Users, sid + "\\Software\\Microsoft\\Office\\16.0"));
  EXPECT_TRUE(m_.key_exists(Root::CurrentUser, "Software\\Microsoft\\Office\\16.0"));
}

TEST_F(Removal, KeyValuesGoWithoutItemsAndFailuresAreIgnored) {
  const std::string key = "SOFTWARE\\Microsoft\\Office";
  m_.set_string(Root::LocalMachine, key, "a", "1");
  m_.set_dword(Root::LocalMachine, key, "b", 2);
  m_.set_string(Root::LocalMachine, key, "c", "3");
  m_.set_string(Root::LocalMachine, key + "\\Sub", "d", "4");
  m_.add_fault({Call::RegDeleteValue, "HKLM\\" + key + "\\b", sys::err::access_denied});

  dry();
  remove_key_values(ctx_, HiveSlot::Machine, key);
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, key, "a"));

  ctx_.dry_run = false;
  remove_key_values(ctx_, HiveSlot::Machine, key);
  remove_key_values(ctx_, HiveSlot::Machine, "SOFTWARE\\Missing");
  EXPECT_EQ(take(), StepItems{});
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, key, "a"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, key, "b"));
  EXPECT_FALSE(m_.value_exists(Root::LocalMachine, key, "c"));
  EXPECT_TRUE(m_.value_exists(Root::LocalMachine, key + "\\Sub", "d"));  // values of this key only
}

// ---- The add-in keep rule ---------------------------------------------------

TEST(AddinContainer, WholeNameAsciiCaseIgnored) {
  struct Case {
    const char* name;
    bool container;
  };
  const Case cases[] = {
      {"addins", true},       {"Addins", true},       {"ADDINS", true},       {"AddIns", true},
      {"formregions", true},  {"FormRegions", true},  {"FORMREGIONS", true},  {"addin", false},
      {"ddins", false},       {"addinss", false},     {"xaddins", false},     {"formregion", false},
      {"ormregions", false},  {"formregionsx", false}, {"Add-ins", false},    {"", false},
      {"addins ", false},     {"add\xC4\xB0ns", false},  // a dotted capital I is no ASCII letter
  };
  for (const auto& c : cases) EXPECT_EQ(is_addin_container(c.name), c.container) << c.name;
}

TEST_F(Removal, RootWithoutContainersGoesAsOneKey) {
  const std::string root = "Software\\Microsoft\\Office";
  m_.set_string(Root::CurrentUser, root, "RootValue", "x");
  // Names one letter off are no containers.
  m_.create_key(Root::CurrentUser, root + "\\Word\\Addin");
  m_.create_key(Root::CurrentUser, root + "\\Word\\Addinss");
  m_.create_key(Root::CurrentUser, root + "\\Outlook\\FormRegion");
  m_.create_key(Root::CurrentUser, root + "\\Outlook\\XFormRegions");
  m_.create_key(Root::CurrentUser, root + "\\Addins");  // directly below the root: not an application key's
  for (bool dry_run : {true, false}) {
    ctx_.dry_run = dry_run;
    remove_office_key_keep_addins(ctx_, HiveSlot::User, root);
    EXPECT_EQ(take().items, (std::vector<ReportItem>{normal("key", "HKCU\\" + root)})) << dry_run;
    if (dry_run) {
      EXPECT_TRUE(changes().empty());
    }
  }
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, root));
}

TEST_F(Removal, ContainersAreKeptAndEverythingElseGoes) {
  const std::string root = "Software\\Microsoft\\Office";
  m_.set_string(Root::CurrentUser, root, "RootValue", "x");
  m_.set_string(Root::CurrentUser, root + "\\Word", "WordValue", "y");
  m_.set_string(Root::CurrentUser, root + "\\Word\\AddIns\\Other.Connect", "LoadBehavior", "3");
  m_.set_string(Root::CurrentUser, root + "\\Word\\AddIns", "ContainerValue", "z");
  m_.create_key(Root::CurrentUser, root + "\\Word\\Options");
  m_.create_key(Root::CurrentUser, root + "\\Word\\Data\\Deep");
  m_.create_key(Root::CurrentUser, root + "\\Excel\\Options");
  m_.set_string(Root::CurrentUser, root + "\\Excel", "ExcelValue", "e");
  m_.create_key(Root::CurrentUser, root + "\\Outlook\\addins\\A");
  m_.create_key(Root::CurrentUser, root + "\\Outlook\\FORMREGIONS\\B");

  const std::vector<ReportItem> expected = {
      normal("key", "HKCU\\" + root + "\\Excel"),
      kept("HKCU\\" + root + "\\Outlook\\addins"),
      kept("HKCU\\" + root + "\\Outlook\\FORMREGIONS"),
      kept("HKCU\\" + root + "\\Word\\AddIns"),
      normal("key", "HKCU\\" + root + "\\Word\\Data"),
      normal("key", "HKCU\\" + root + "\\Word\\Options"),
  };
  dry();
  remove_office_key_keep_addins(ctx_, HiveSlot::User, root);
  EXPECT_EQ(take().items, expected);
  EXPECT_TRUE(changes().empty());

  ctx_.dry_run = false;
  remove_office_key_keep_addins(ctx_, HiveSlot::User, root);
  EXPECT_EQ(take().items, expected);
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, root + "\\Excel"));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, root + "\\Word\\Options"));
  EXPECT_FALSE(m_.key_exists(Root::CurrentUser, root + "\\Word\\Data"));
  EXPECT_EQ(m_.subkey_names(Root::CurrentUser, root), (std::vector<std::string>{"Outlook", "Word"}));
  EXPECT_EQ(m_.subkey_names(Root::CurrentUser, root + "\\Word"), (std::vector<std::string>{"AddIns"}));
  // The containers keep their whole contents; the chain above them loses its values.
  EXPECT_TRUE(m_.value_exists(Root::CurrentUser, root + "\\Word\\AddIns\\Other.Connect", "LoadBehavior"));
  EXPECT_TRUE(m_.value_exists(Root::CurrentUser, root + "\\Word\\AddIns", "ContainerValue"));
  EXPECT_TRUE(m_.key_exists(Root::CurrentUser, root + "\\Outlook\\FORMREGIONS\\B"));
  EXPECT_FALSE(m_.value_exists(Root::CurrentUser, root + "\\Word", "WordValue"));
  EXPECT_FALSE(m_.value_exists(Root::CurrentUser, root, "RootValue"));
}

TEST_F(Removal, KeptItemsFollowTheLanguageAndTheSlot) {
  const std::string root = "SOFTWARE\\Microsoft\\Office";
  m_.create_key(Root::LocalMachine, root + "\\Word\\Addins\\X");
  m_.create_key(Root::LocalMachine, root + "\\Word\\Security");
  set_language(Language::Ukrainian);
  dry();
  remove_office_key_keep_addins(ctx_, HiveSlot::Machine, root);
  EXPECT_EQ(take().items, (std::vector<ReportItem>{ReportItem{"HKLM\\" + root + "\\Word\\Addins", "надбудови", ItemKind::Kept},
                          ReportItem{"HKLM\\" + root + "\\Word\\Security", "ключ", ItemKind::Normal}}));
  EXPECT_TRUE(changes().empty());
}

// ---- Walk callbacks ---------------------------------------------------------

TEST(WalkCallbacks, CollectLnkByExtension) {
  struct Case {
    const char* path;
    bool collected;
  };
  const Case cases[] = {
      {"C:\\Start\\Word.lnk", true},
      {"C:\\Start\\Word.LNK", true},
      {"C:/Start/Excel.Lnk", true},
      {"C:\\Start\\Word.txt.lnk", true},
      {"C:\\Start\\..lnk", true},  // its last '.' is not its first character
      {"C:\\Start\\.lnk", false},  // the only '.' is the first character
      {"C:\\Start\\..", false},
      {"C:\\Start\\lnk", false},
      {"C:\\Start\\Word.lnk.txt", false},
      {"C:\\Start\\Word.lnk ", false},
      {"C:\\Start\\Word.", false},
      {"C:\\Start.lnk\\Word", false},
      {"C:\\Start\\Word.lnkx", false},
  };
  std::vector<std::string> list{"earlier"};
  std::vector<std::string> expected{"earlier"};
  for (const auto& c : cases) {
    collect_lnk(&list, c.path, 0);
    if (c.collected) expected.emplace_back(c.path);
  }
  EXPECT_EQ(list, expected);
}

TEST_F(Removal, CountAndSizeCallbacksOverAWalk) {
  m_.add_file("C:\\Menu\\Programs\\Word.lnk", 1200);
  m_.add_file("C:\\Menu\\Programs\\Tools\\Help.url", 300);
  m_.add_file("C:\\Menu\\Programs\\Tools\\Excel.lnk", 1100);
  m_.add_file("C:\\Elsewhere\\Other.lnk", 999);
  m_.add_junction("C:\\Menu\\Programs\\Link", "C:\\Elsewhere");
  uint32_t count = 5;
  walk_files("C:\\Menu", &count, count_file);
  EXPECT_EQ(count, 8u);
  uint64_t total = 1ull << 40;
  walk_files("C:\\Menu", &total, add_file_size);
  EXPECT_EQ(total, (1ull << 40) + 2600);
  std::vector<std::string> shortcuts;
  walk_files("C:\\Menu", &shortcuts, collect_lnk);
  EXPECT_EQ(sorted(shortcuts), (std::vector<std::string>{"C:\\Menu\\Programs\\Tools\\Excel.lnk",
                                                         "C:\\Menu\\Programs\\Word.lnk"}));
}

// ---- The simulated security calls -------------------------------------------

TEST_F(Removal, WellKnownSidAndAccessListBinaryForms) {
  sys::SecurityId sid;
  ASSERT_EQ(sys::create_well_known_sid(sys::sec::win_builtin_administrators_sid, sid), 0u);
  EXPECT_EQ(sim::sid_to_string(sid), "S-1-5-32-544");
  EXPECT_EQ(sys::create_well_known_sid(9999, sid), sys::err::invalid_parameter);

  sys::ExplicitAccess entry{0x120089, sys::sec::deny_access, sys::sec::container_inherit_ace,
                            *sim::sid_from_string("S-1-1-0")};
  sys::AccessList acl;
  ASSERT_EQ(sys::set_entries_in_acl(entry, acl), 0u);
  const std::vector<uint8_t> expected = {2,    0, 28, 0, 1, 0, 0, 0,  // header: size 28, one ACE
                                         1,    2, 20, 0,              // denied, container inherit
                                         0x89, 0, 0x12, 0,            // mask
                                         1,    1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(acl.bytes, expected);
  entry.trustee.bytes = {1, 2, 0};
  EXPECT_EQ(sys::set_entries_in_acl(entry, acl), sys::sec::err_invalid_sid);
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace zv
