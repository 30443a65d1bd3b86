// Process routines and the System32 tool runner against Wine's processes.
#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "os/process.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "os/sys_time.h"
#include "text/lower.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

class WineProcess : public WineTest {
 protected:
  static void SetUpTestSuite() {
    install_tool(L"zvtool_exit.exe");
    install_tool(L"zvtool_sleep.exe");
  }

  static bool running(std::string_view stem, uint32_t pid = 0) {
    for (const auto& p : list_processes()) {
      if (p.stem == stem && (pid == 0 || p.pid == pid)) return true;
    }
    return false;
  }

  // Waits up to `ms` for no process with that stem to be left.
  static bool gone_within(std::string_view stem, int ms) {
    for (int waited = 0; waited <= ms; waited += 50) {
      if (!running(stem)) return true;
      Sleep(50);
    }
    return false;
  }

  // Starts the sleeping tool straight from the build folder.
  static PROCESS_INFORMATION start_sleeper() {
    std::wstring program = own_folder() + L"\\zvtool_sleep.exe";
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &si, &pi)) {
      ADD_FAILURE() << "CreateProcessW: " << GetLastError();
    }
    return pi;
  }
};

TEST_F(WineProcess, ListProcessesFindsTheTestItself) {
  auto processes = list_processes();
  ASSERT_FALSE(processes.empty());
  EXPECT_TRUE(running("wine_tests", GetCurrentProcessId()));
  for (const auto& p : processes) {
    EXPECT_EQ(p.stem, to_lower(p.stem));
    EXPECT_FALSE(p.stem.ends_with(".exe")) << p.stem;
  }
}

TEST_F(WineProcess, ProcessUserSidOfOwnProcess) {
  auto sid = process_user_sid(sys::get_current_process());
  ASSERT_TRUE(sid.has_value());
  EXPECT_TRUE(sid->starts_with("S-1-5-")) << *sid;

  // The same account through a real (not pseudo) handle of our own process.
  sys::Handle self;
  ASSERT_EQ(sys::open_process(sys::proc::process_query_limited_information, GetCurrentProcessId(), self),
            sys::err::success);
  EXPECT_EQ(process_user_sid(self), sid);

  // A handle that is no process has no token: no SID.
  sys::Handle event(reinterpret_cast<uintptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr)), true);
  ASSERT_TRUE(event);
  EXPECT_EQ(process_user_sid(event), std::nullopt);
}

TEST_F(WineProcess, TokenUserNeedsABufferLargeEnough) {
  sys::Handle token;
  ASSERT_EQ(sys::open_process_token(sys::get_current_process(), sys::proc::token_query, token),
            sys::err::success);
  sys::SecurityId sid;
  EXPECT_EQ(sys::get_token_user(token, 8, sid), sys::err::insufficient_buffer);
  ASSERT_EQ(sys::get_token_user(token, 256, sid), sys::err::success);
  EXPECT_TRUE(IsValidSid(sid.bytes.data()));
  EXPECT_EQ(GetLengthSid(sid.bytes.data()), sid.bytes.size());
  sys::Wide text;
  ASSERT_EQ(sys::convert_sid_to_string_sid(sid, text), sys::err::success);
  EXPECT_EQ(utf8_from_wide_lossy(text), process_user_sid(sys::get_current_process()));
}

TEST_F(WineProcess, KillProcessEndsAChildWithExitCode1) {
  PROCESS_INFORMATION child = start_sleeper();
  ASSERT_NE(child.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 200), static_cast<DWORD>(WAIT_TIMEOUT));

  Status s = kill_process({"zvtool_sleep", child.dwProcessId});
  EXPECT_TRUE(s.ok()) << s.error();
  // kill_process waits for the end itself.
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(child.hProcess, &code));
  EXPECT_EQ(code, 1u);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

// The id of a process that the snapshot listed may have passed to another
// program: what QueryFullProcessImageNameW gives for the opened process must
// still be the listed image, or the process is left running.
TEST_F(WineProcess, KillProcessLeavesAProcessWhoseImageIsNotTheListedOne) {
  PROCESS_INFORMATION child = start_sleeper();
  ASSERT_NE(child.hProcess, nullptr);
  std::optional<ProcessEntry> listed;
  for (const auto& p : list_processes()) {
    if (p.pid == child.dwProcessId) listed = p;
  }
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(listed->stem, "zvtool_sleep");
  struct Case {
    const char* name;
    ProcessEntry entry;
    std::string image;
  };
  const std::vector<Case> cases = {
      {"another program's stem", {"winword", child.dwProcessId}, ""},
      {"another path", *listed, "C:\\Program Files\\Microsoft Office\\root\\Office16\\zvtool_sleep.exe"},
  };
  for (const Case& c : cases) {
    Status s = kill_process(c.entry, c.image);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(s.error(), hresult_text(0x80070057u)) << c.name;
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 100), static_cast<DWORD>(WAIT_TIMEOUT)) << c.name;
  }
  EXPECT_TRUE(kill_process(*listed).ok());
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), WAIT_OBJECT_0);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}

TEST_F(WineProcess, KillProcessOfAMissingPidGivesTheHresultText) {
  Status s = kill_process({"winword", 0xFFFFFFF0u});
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), hresult_text(0x80070057u));  // ERROR_INVALID_PARAMETER as HRESULT
  EXPECT_THAT(s.error(), ::testing::EndsWith(". (0x80070057)"));
  EXPECT_EQ(s.error().find("os error"), std::string::npos) << s.error();
}

TEST_F(WineProcess, RunSystemToolReturnsTheExitCode) {
  auto result = run_system_tool(windows_folder(), "zvtool_exit.exe", {"nothing"}, 30);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 0u);  // "nothing" is no number

  result = run_system_tool(windows_folder(), "zvtool_exit.exe", {"1060"}, 30);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 1060u);

  result = run_system_tool(windows_folder(), "zvtool_exit.exe", {"4294967295"}, 30);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 0xFFFFFFFFu);
}

TEST_F(WineProcess, RunSystemToolKeepsArgumentsWithBlanksWhole) {
  // "count" makes the tool exit with the number of arguments it received.
  struct Case {
    std::vector<std::string> args;
    uint32_t count;
  };
  const Case cases[] = {
      {{"count"}, 1},
      {{"count", "\\Microsoft\\Office\\Office Automatic Updates 2.0"}, 2},
      {{"count", "a b", "", "c\"d", "e\\"}, 5},
      {{"count", "trailing\\\\", "\"quoted\""}, 3},
  };
  for (const auto& c : cases) {
    auto result = run_system_tool(windows_folder(), "zvtool_exit.exe", c.args, 30);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), c.count) << build_command_line("zvtool_exit.exe", c.args);
  }
}

TEST_F(WineProcess, RunSystemToolOfAMissingTool) {
  auto result = run_system_tool(windows_folder(), "zv_no_such_tool.exe", {"x"}, 5);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().ends_with("(os error 2)")) << result.error();
  EXPECT_GT(result.error().size(), std::string_view(" (os error 2)").size()) << "no description";
}

struct TimeoutCase {
  Language language;
  const char* text;
};
void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << (c.language == Language::English ? "English" : "Ukrainian");
}

class WineToolTimeout : public WineProcess, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(WineToolTimeout, ATimedOutToolIsTerminatedAfterItsTimeOut) {
  set_language(GetParam().language);
  const auto start = std::chrono::steady_clock::now();
  auto result = run_system_tool(windows_folder(), "zvtool_sleep.exe", {"/wait"}, 1);
  const auto elapsed = std::chrono::steady_clock::now() - start;

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), GetParam().text);
  EXPECT_GT(elapsed, std::chrono::seconds(1));
  EXPECT_LT(elapsed, std::chrono::seconds(4));
  EXPECT_TRUE(gone_within("zvtool_sleep", 3000));
}

INSTANTIATE_TEST_SUITE_P(Languages, WineToolTimeout,
                         ::testing::Values(TimeoutCase{Language::English, "timed out"},
                                           TimeoutCase{Language::Ukrainian,
                                                       "перевищено час очікування"}),
                         [](const ::testing::TestParamInfo<TimeoutCase>& param_info) {
                           return param_info.param.language == Language::English ? "English" : "Ukrainian";
                         });

TEST_F(WineProcess, ChildProcessPrimitives) {
  sys::ChildSpec child_spec;
  child_spec.program = wide_from_wtf8(system_folder() + "\\zvtool_exit.exe");
  child_spec.command_line = u"\"" + child_spec.program + u"\" 7";
  child_spec.creation_flags = sys::child::create_no_window;
  sys::Handle child;
  ASSERT_EQ(sys::create_process(child_spec, child), sys::err::success);
  ASSERT_TRUE(child);
  uint32_t wait = sys::proc::wait_failed;
  ASSERT_EQ(sys::wait_for_single_object(child, 10000, wait), sys::err::success);
  EXPECT_EQ(wait, sys::proc::wait_object_0);
  uint32_t code = 0;
  ASSERT_EQ(sys::get_exit_code_process(child, code), sys::err::success);
  EXPECT_EQ(code, 7u);

  // Without redirection the child inherits nothing and still runs.
  child_spec.stdin_null = false;
  child_spec.output_null = false;
  child_spec.command_line = u"\"" + child_spec.program + u"\" 9";
  ASSERT_EQ(sys::create_process(child_spec, child), sys::err::success);
  ASSERT_EQ(sys::wait_for_single_object(child, 10000, wait), sys::err::success);
  ASSERT_EQ(sys::get_exit_code_process(child, code), sys::err::success);
  EXPECT_EQ(code, 9u);

  child_spec.program = wide_from_wtf8(system_folder() + "\\zv_missing.exe");
  sys::Handle none;
  EXPECT_EQ(sys::create_process(child_spec, none), sys::err::file_not_found);
  EXPECT_FALSE(none);

  sys::Handle missing;
  EXPECT_EQ(sys::open_process(sys::proc::process_terminate, 0xFFFFFFF0u, missing),
            sys::err::invalid_parameter);
  EXPECT_FALSE(missing);
}

TEST_F(WineProcess, SessionOfOwnProcessAndClock) {
  uint32_t session = 0xFFFFFFFFu;
  EXPECT_EQ(sys::process_id_to_session_id(sys::get_current_process_id(), session), sys::err::success);
  EXPECT_NE(session, 0xFFFFFFFFu);
  EXPECT_EQ(sys::get_current_process_id(), GetCurrentProcessId());

  const uint64_t before = sys::monotonic_ns();
  sys::sleep_ms(120);
  const uint64_t after = sys::monotonic_ns();
  EXPECT_GE(after - before, 110'000'000u);
  EXPECT_LT(after - before, 2'000'000'000u);
}

}  // namespace
}  // namespace zv::wine
