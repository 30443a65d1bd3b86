#include <gtest/gtest.h>

#include <functional>

#include "os/machine.h"
#include "os/registry.h"
#include "os/sys_files.h"
#include "os/sys_registry.h"
#include "sim_fixture.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kOtherSid = "S-1-5-21-7-7-7-1001";
constexpr const char* kSelfSid = "S-1-5-21-1000-1000-1000-1001";
constexpr const char* kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const std::string kProfileKey = std::string(kVersionKey) + "\\ProfileList\\" + kOtherSid;

class MachineContextTest : public testing::SimTest {
 protected:
  MachineContextTest() {
    m_.set_env("LOCALAPPDATA", "C:\\Users\\admin\\AppData\\Local");
    m_.set_env("APPDATA", "C:\\Users\\admin\\AppData\\Roaming");
  }
  // The signed-in user, another account than the program's, in session 1.
  uint32_t add_other_user(uint32_t session = 1) {
    m_.set_string(Root::Users, std::string(kOtherSid) + "\\Software\\Marker", "Who", "other user");
    m_.set_string(Root::LocalMachine, kProfileKey, "ProfileImagePath", "C:\\Users\\olena", sys::reg::expand_sz);
    return m_.add_process({"explorer.exe", session, kOtherSid, "C:\\Windows\\explorer.exe"});
  }
  static void expect_defaults(const MachineContext& ctx) {
    EXPECT_TRUE(ctx.user_is_self);
    EXPECT_EQ(ctx.hive(HiveSlot::User).value(), sys::reg::hkey_current_user);
    EXPECT_FALSE(ctx.hive(HiveSlot::User).owned());
    EXPECT_EQ(ctx.local_app_data, "C:\\Users\\admin\\AppData\\Local");
    EXPECT_EQ(ctx.roaming_app_data, "C:\\Users\\admin\\AppData\\Roaming");
  }
};

TEST_F(MachineContextTest, ProgramStartedFromTheSignedInAccount) {
  m_.add_process({"explorer.exe", 1, kSelfSid, "C:\\Windows\\explorer.exe"});
  MachineContext ctx = build_machine_context();
  expect_defaults(ctx);
  EXPECT_EQ(ctx.hive(HiveSlot::Machine).value(), sys::reg::hkey_local_machine);
}

TEST_F(MachineContextTest, OtherAccountPointsAtTheInteractiveUser) {
  add_other_user();
  MachineContext ctx = build_machine_context();
  EXPECT_FALSE(ctx.user_is_self);
  EXPECT_TRUE(ctx.hive(HiveSlot::User).owned());
  EXPECT_EQ(ctx.local_app_data, "C:\\Users\\olena\\AppData\\Local");
  EXPECT_EQ(ctx.roaming_app_data, "C:\\Users\\olena\\AppData\\Roaming");
  EXPECT_EQ(read_string_value(ctx.hive(HiveSlot::User), "Software\\Marker", "Who"), "other user");
}

TEST_F(MachineContextTest, OtherAccountWithoutOwnSidStillCounts) {
  add_other_user();
  m_.add_fault({sim::Call::OpenProcessToken, "4000", sys::err::access_denied});
  EXPECT_FALSE(build_machine_context().user_is_self);
}

TEST_F(MachineContextTest, EveryDetectionFailureKeepsTheDefaults) {
  struct Case {
    const char* name;
    std::function<void(sim::Machine&, uint32_t explorer)> script;
  };
  const std::vector<Case> cases = {
      {"own session unreadable",
       [](sim::Machine& m, uint32_t) { m.add_fault({sim::Call::ProcessSession, "4000", sys::err::access_denied}); }},
      {"explorer session unreadable",
       [](sim::Machine& m, uint32_t pid) {
         m.add_fault({sim::Call::ProcessSession, std::to_string(pid), sys::err::access_denied});
       }},
      {"explorer cannot be opened",
       [](sim::Machine& m, uint32_t pid) {
         m.add_fault({sim::Call::OpenProcess, std::to_string(pid), sys::err::access_denied});
       }},
      {"explorer token unreadable",
       [](sim::Machine& m, uint32_t pid) {
         m.add_fault({sim::Call::GetTokenUser, std::to_string(pid), sys::err::access_denied});
       }},
      {"user hive not loaded",
       [](sim::Machine& m, uint32_t) {
         m.add_fault({sim::Call::RegOpenKey, std::string("HKU\\") + kOtherSid, sys::err::file_not_found});
       }},
      {"profile entry missing",
       [](sim::Machine& m, uint32_t) {
         m.add_fault({sim::Call::RegOpenKey, "HKLM\\" + kProfileKey, sys::err::file_not_found});
       }},
      {"profile path not text",
       [](sim::Machine& m, uint32_t) { m.set_dword(Root::LocalMachine, kProfileKey, "ProfileImagePath", 1); }},
      {"profile path relative",
       [](sim::Machine& m, uint32_t) { m.set_string(Root::LocalMachine, kProfileKey, "ProfileImagePath", "Users\\olena"); }},
      {"profile path empty",
       [](sim::Machine& m, uint32_t) { m.set_string(Root::LocalMachine, kProfileKey, "ProfileImagePath", ""); }},
  };
  for (const auto& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.set_env("LOCALAPPDATA", "C:\\Users\\admin\\AppData\\Local");
    machine.set_env("APPDATA", "C:\\Users\\admin\\AppData\\Roaming");
    machine.set_string(Root::LocalMachine, kProfileKey, "ProfileImagePath", "C:\\Users\\olena");
    machine.create_key(Root::Users, kOtherSid);
    uint32_t explorer = machine.add_process({"explorer.exe", 1, kOtherSid, ""});
    c.script(machine, explorer);
    SCOPED_TRACE(c.name);
    expect_defaults(build_machine_context());
  }
}

TEST_F(MachineContextTest, ExplorerOfAnotherSessionIsIgnored) {
  add_other_user(/*session=*/2);
  expect_defaults(build_machine_context());
}

TEST_F(MachineContextTest, FirstExplorerOfTheSessionDecides) {
  add_other_user();
  m_.add_process({"EXPLORER.EXE", 1, kSelfSid, ""});
  EXPECT_FALSE(build_machine_context().user_is_self);

  sim::Machine machine;
  sim::SimInstall install(machine);
  machine.add_process({"explorer.exe", 1, kSelfSid, ""});
  machine.set_string(Root::LocalMachine, kProfileKey, "ProfileImagePath", "C:\\Users\\olena");
  machine.create_key(Root::Users, kOtherSid);
  machine.add_process({"explorer.exe", 1, kOtherSid, ""});
  EXPECT_TRUE(build_machine_context().user_is_self);
}

TEST_F(MachineContextTest, UnreadableExplorerSessionIsPassedOver) {
  uint32_t first = m_.add_process({"explorer.exe", 1, kSelfSid, ""});
  m_.add_fault({sim::Call::ProcessSession, std::to_string(first), sys::err::access_denied});
  add_other_user();
  EXPECT_FALSE(build_machine_context().user_is_self);
}

TEST(BuildNumber, ParseTable) {
  const std::vector<std::pair<std::string, uint32_t>> cases = {
      {"22631", 22631}, {"+22631", 22631}, {"22631 ", 0}, {" 22631", 0}, {"-1", 0},
      {"+", 0}, {"", 0}, {"99999999999", 0}, {"4294967295", 4294967295u}, {"4294967296", 0},
      {"0019041", 19041}, {"++1", 0}, {"12a", 0}, {"١٢", 0},
  };
  for (const auto& [text, build] : cases) EXPECT_EQ(parse_build_number(text), build) << text;
}

TEST(WindowsName, Boundaries) {
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {0, "Windows"},       {7599, "Windows"},     {7600, "Windows 7"},  {9199, "Windows 7"},
      {9200, "Windows 8"},  {10239, "Windows 8"},  {10240, "Windows 10"}, {21999, "Windows 10"},
      {22000, "Windows 11"}, {4294967295u, "Windows 11"},
  };
  for (const auto& [build, name] : cases) EXPECT_EQ(windows_name_for_build(build), name) << build;
}

TEST_F(MachineContextTest, WindowsLabelFromTheVersionKey) {
  struct Case {
    std::optional<std::string> build, display, release;
    std::string label;
    uint32_t number;
  };
  const std::vector<Case> cases = {
      {"22631", "23H2", "2009", "Windows 11 23H2 (22631)", 22631},
      {"19041", "", "2009", "Windows 10 (19041)", 19041},
      {"19041", std::nullopt, "2004", "Windows 10 2004 (19041)", 19041},
      {"10240", std::nullopt, std::nullopt, "Windows 10 (10240)", 10240},
      {std::nullopt, std::nullopt, std::nullopt, "Windows (0)", 0},
      {"22631 ", "  23H2 ", std::nullopt, "Windows   23H2 (0)", 0},
      // The label heads every report: it stays one line.
      {"22631", "23H2\r\nRemoval.\r\n", std::nullopt, "Windows 11 23H2\uFFFD\uFFFDRemoval. (22631)", 22631},
      {"22631", "\u202E2H32", std::nullopt, "Windows 11 \uFFFD2H32 (22631)", 22631},
  };
  for (const auto& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    if (c.build) machine.set_string(Root::LocalMachine, kVersionKey, "CurrentBuildNumber", *c.build);
    if (c.display) machine.set_string(Root::LocalMachine, kVersionKey, "DisplayVersion", *c.display);
    if (c.release) machine.set_string(Root::LocalMachine, kVersionKey, "ReleaseId", *c.release);
    MachineContext ctx = build_machine_context();
    EXPECT_EQ(ctx.windows_label, c.label);
    EXPECT_EQ(ctx.windows_build, c.number);
  }
}

TEST_F(MachineContextTest, FolderListsFromTheEnvironment) {
  m_.set_env("ProgramW6432", "C:\\Program Files");
  m_.set_env("ProgramFiles", "c:\\program files");
  m_.set_env("ProgramFiles(x86)", "C:\\Program Files (x86)");
  m_.set_env("CommonProgramFiles", "");
  m_.set_env("CommonProgramFiles(x86)", "C:\\Program Files (x86)\\Common Files");
  MachineContext ctx = build_machine_context();
  EXPECT_EQ(ctx.program_files_dirs, (std::vector<std::string>{"C:\\Program Files", "C:\\Program Files (x86)"}));
  EXPECT_EQ(ctx.common_files_dirs,
            (std::vector<std::string>{"", "C:\\Program Files (x86)\\Common Files"}));
}

TEST_F(MachineContextTest, DuplicatesCompareAsciiCaseOnly) {
  m_.set_env("A", "C:\\ПРОГРАМИ");
  m_.set_env("B", "c:\\програми");  // Cyrillic letters are not folded
  m_.set_env("C", "C:\\програми");
  EXPECT_EQ(collect_env_dirs({"A", "B", "C"}), (std::vector<std::string>{"C:\\ПРОГРАМИ", "c:\\програми"}));
}

TEST_F(MachineContextTest, ProgramDataAndSystemRootDefaults) {
  struct Case {
    std::optional<std::string> program_data, system_root;
    std::string expected_data, expected_root;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "C:\\ProgramData", "C:\\Windows"},
      {"D:\\PD", "D:\\WINNT", "D:\\PD", "D:\\WINNT"},
      {"", "", "", "C:\\Windows"},
      // A relative ProgramData would name a folder below the current
      // directory: it names none, like an empty one.
      {"X", "Windows", "", "C:\\Windows"},
      {"\\ProgramData", "C:Windows", "", "C:\\Windows"},
      {"\\\\server\\share\\PD", "\\\\?\\D:\\W", "\\\\server\\share\\PD", "\\\\?\\D:\\W"},
  };
  for (const auto& c : cases) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    if (c.program_data) machine.set_env("ProgramData", *c.program_data);
    if (c.system_root) machine.set_env("SystemRoot", *c.system_root);
    MachineContext ctx = build_machine_context();
    EXPECT_EQ(ctx.program_data, c.expected_data);
    EXPECT_EQ(ctx.system_root, c.expected_root);
  }
}

// A folder variable set to a value that is neither drive-absolute nor UNC
// ("X", "\\X", "C:X") names no folder: the value counts as empty, so nothing
// is ever looked for or deleted below the current directory.
TEST_F(MachineContextTest, RelativeFolderValuesNameNoFolder) {
  for (const char* relative : {"X", "Microsoft\\Office", "\\Users\\admin", "C:Users", ".\\AppData"}) {
    SCOPED_TRACE(relative);
    sim::Machine machine;
    sim::SimInstall install(machine);
    for (const char* name : {"ProgramW6432", "ProgramFiles", "ProgramFiles(x86)", "CommonProgramW6432",
                             "CommonProgramFiles", "CommonProgramFiles(x86)", "ProgramData", "LOCALAPPDATA",
                             "APPDATA"}) {
      machine.set_env(name, relative);
    }
    machine.set_env("ProgramFiles(x86)", "D:\\Programs");
    MachineContext ctx = build_machine_context();
    EXPECT_EQ(ctx.program_files_dirs, (std::vector<std::string>{"", "D:\\Programs"}));
    EXPECT_EQ(ctx.common_files_dirs, (std::vector<std::string>{""}));
    EXPECT_EQ(ctx.program_data, "");
    EXPECT_EQ(ctx.local_app_data, "");
    EXPECT_EQ(ctx.roaming_app_data, "");
  }
}

TEST_F(MachineContextTest, UnsetAppDataIsEmpty) {
  m_.unset_env("LOCALAPPDATA");
  m_.unset_env("APPDATA");
  MachineContext ctx = build_machine_context();
  EXPECT_EQ(ctx.local_app_data, "");
  EXPECT_EQ(ctx.roaming_app_data, "");
}

TEST_F(MachineContextTest, FixedDrivesInLetterOrder) {
  m_.set_drive('E', sys::file::drive_fixed, 1);
  m_.set_drive('D', 2 /* removable */, 1);
  m_.set_drive('Z', sys::file::drive_fixed, 1);
  EXPECT_EQ(build_machine_context().fixed_drive_roots, (std::vector<std::string>{"C:\\", "E:\\", "Z:\\"}));
}

TEST_F(MachineContextTest, BuildingReadsOnly) {
  add_other_user();
  (void)build_machine_context();
  EXPECT_TRUE(changes().empty());
}

}  // namespace
}  // namespace zv
