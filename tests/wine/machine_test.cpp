// The machine context as read from a Wine prefix.
#include "os/machine.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/sys_environment.h"
#include "os/sys_files.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "text/lower.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class WineMachine : public WineTest {
 protected:
  void TearDown() override {
    for (const wchar_t* name : {L"ZV_DIR_A", L"ZV_DIR_B", L"ZV_DIR_C"}) {
      SetEnvironmentVariableW(name, nullptr);
    }
  }

  static std::optional<std::string> machine_version_value(const wchar_t* name) {
    wchar_t buffer[256];
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name,
                     RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return from_wstring(buffer);
  }
};

TEST_F(WineMachine, ContextOfTheProgramsOwnAccount) {
  MachineContext ctx = build_machine_context();

  // Explorer, when Wine runs one, belongs to the same account: the defaults.
  EXPECT_TRUE(ctx.user_is_self);
  EXPECT_EQ(ctx.hive(HiveSlot::User).value(), sys::reg::hkey_current_user);
  EXPECT_FALSE(ctx.hive(HiveSlot::User).owned());
  EXPECT_EQ(ctx.hive(HiveSlot::Machine).value(), sys::reg::hkey_local_machine);

  wchar_t buffer[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH), 0u);
  EXPECT_EQ(ctx.local_app_data, from_wstring(buffer));
  ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH), 0u);
  EXPECT_EQ(ctx.roaming_app_data, from_wstring(buffer));

  // ProgramW6432 and ProgramFiles name the same folder.
  EXPECT_THAT(ctx.program_files_dirs, ElementsAre("C:\\Program Files", "C:\\Program Files (x86)"));
  EXPECT_THAT(ctx.common_files_dirs, ElementsAre("C:\\Program Files\\Common Files",
                                                 "C:\\Program Files (x86)\\Common Files"));
  EXPECT_TRUE(equal_ascii_ci(ctx.system_root, windows_folder())) << ctx.system_root;
  EXPECT_TRUE(equal_ascii_ci(ctx.program_data, "C:\\ProgramData")) << ctx.program_data;
}

TEST_F(WineMachine, WindowsBuildAndLabelFromTheRegistry) {
  MachineContext ctx = build_machine_context();
  auto build = machine_version_value(L"CurrentBuildNumber");
  ASSERT_TRUE(build.has_value());
  EXPECT_EQ(std::to_string(ctx.windows_build), *build);
  EXPECT_GT(ctx.windows_build, 7600u);

  auto version = machine_version_value(L"DisplayVersion");
  if (!version) version = machine_version_value(L"ReleaseId");
  EXPECT_EQ(ctx.windows_label, make_windows_label(ctx.windows_build, version.value_or("")));
  EXPECT_TRUE(ctx.windows_label.starts_with(windows_name_for_build(ctx.windows_build)))
      << ctx.windows_label;
  EXPECT_TRUE(ctx.windows_label.ends_with(" (" + *build + ")")) << ctx.windows_label;
}

TEST_F(WineMachine, FixedDrivesInLetterOrder) {
  MachineContext ctx = build_machine_context();
  EXPECT_THAT(ctx.fixed_drive_roots, Contains("C:\\"));
  for (size_t i = 0; i < ctx.fixed_drive_roots.size(); ++i) {
    const std::string& root = ctx.fixed_drive_roots[i];
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(GetDriveTypeW(to_wstring(root).c_str()), static_cast<UINT>(DRIVE_FIXED)) << root;
    if (i > 0) {
      EXPECT_LT(ctx.fixed_drive_roots[i - 1], root);
    }
  }
  EXPECT_EQ(sys::get_drive_type(u"C:\\"), sys::file::drive_fixed);
}

TEST_F(WineMachine, EnvironmentDirsFromTheProcessEnvironment) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"ZV_DIR_A", L"C:\\Program Files"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"ZV_DIR_B", L"c:\\program files"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"ZV_DIR_C", L""));
  EXPECT_THAT(collect_env_dirs({"ZV_DIR_A", "ZV_DIR_B", "ZV_DIR_C"}),
              ElementsAre("C:\\Program Files", ""));
  EXPECT_THAT(collect_env_dirs({"ZV_DIR_UNSET", "ZV_DIR_C", "ZV_DIR_B"}),
              ElementsAre("", "c:\\program files"));

  EXPECT_EQ(sys::get_environment_variable(u"ZV_DIR_UNSET"), std::nullopt);
  EXPECT_EQ(sys::get_environment_variable(u"ZV_DIR_C"), sys::Wide());
  // Longer than the first buffer.
  std::wstring long_value(1000, L'v');
  ASSERT_TRUE(SetEnvironmentVariableW(L"ZV_DIR_A", long_value.c_str()));
  EXPECT_EQ(sys::get_environment_variable(u"ZV_DIR_A"), sys::Wide(1000, u'v'));
}

// An Explorer of our session (Wine's own desktop process, or a stand-in of
// ours named explorer.exe) runs under the same account as the program: the
// context finds it and stays on the defaults.
TEST_F(WineMachine, ExplorerOfTheSessionHasOurAccount) {
  auto find_explorer = [] {
    uint32_t own_session = 0;
    std::optional<uint32_t> found;
    if (sys::process_id_to_session_id(sys::get_current_process_id(), own_session) != sys::err::success) {
      return found;
    }
    for (const auto& p : list_processes()) {
      uint32_t session = 0;
      if (p.stem == "explorer" && sys::process_id_to_session_id(p.pid, session) == sys::err::success &&
          session == own_session) {
        found = p.pid;
        break;
      }
    }
    return found;
  };

  // The stand-in: the sleeping test tool, copied under the name explorer.exe.
  wchar_t temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp, n) + L"zv-explorer-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring program = folder + L"\\explorer.exe";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CopyFileW((own_folder() + L"\\zvtool_sleep.exe").c_str(), program.c_str(), FALSE));
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION stand_in{};
  // Without a console of its own: Wine would give a hidden one a console
  // host that can outlive the ended stand-in and keep the test's output open.
  ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                             DETACHED_PROCESS, nullptr, nullptr, &si, &stand_in))
      << GetLastError();

  auto pid = find_explorer();
  ASSERT_TRUE(pid.has_value()) << "no Explorer in our session";
  sys::Handle explorer;
  ASSERT_EQ(sys::open_process(sys::proc::process_query_limited_information, *pid, explorer),
            sys::err::success);
  auto sid = process_user_sid(explorer);
  ASSERT_TRUE(sid.has_value());
  EXPECT_EQ(sid, process_user_sid(sys::get_current_process()));

  MachineContext ctx = build_machine_context();
  EXPECT_TRUE(ctx.user_is_self);
  EXPECT_EQ(ctx.hive(HiveSlot::User).value(), sys::reg::hkey_current_user);

  EXPECT_TRUE(kill_process({"explorer", stand_in.dwProcessId}).ok());
  CloseHandle(stand_in.hThread);
  CloseHandle(stand_in.hProcess);
  DeleteFileW(program.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace zv::wine
