#include <gtest/gtest.h>

#include "os/process.h"
#include "os/sys_processes.h"
#include "sim_fixture.h"

namespace zv {
namespace {

constexpr uint64_t kSecond = 1'000'000'000u;

class ProcessTest : public testing::SimTest {};

TEST(ExeStem, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE", "winword"},
      {"explorer.exe", "explorer"},
      {"setup", "setup"},
      {"C:\\dir\\", ""},
      {"C:/dir/OUTLOOK.Exe", "outlook"},
      {".exe", ""},
      {"exe", "exe"},
      {"a.exe.exe", "a.exe"},
      {"ПРОГРАМА.EXE", "програма"},
      {"", ""},
  };
  for (const auto& [path, stem] : cases) EXPECT_EQ(exe_stem(path), stem) << path;
}

TEST_F(ProcessTest, ListProcessesInSnapshotOrder) {
  uint32_t word = m_.add_process({"WINWORD.EXE", 1, "S-1-5-21-1-2-3-1001", "C:\\Office\\WINWORD.EXE"});
  uint32_t explorer = m_.add_process({"explorer.exe", 1, "S-1-5-21-1-2-3-1001", "C:\\Windows\\explorer.exe"});
  auto processes = list_processes();
  ASSERT_EQ(processes.size(), 3u);
  EXPECT_EQ(processes[0], (ProcessEntry{"zarvelin", 4000}));
  EXPECT_EQ(processes[1], (ProcessEntry{"winword", word}));
  EXPECT_EQ(processes[2], (ProcessEntry{"explorer", explorer}));
}

TEST_F(ProcessTest, ListProcessesSurvivesOddNamesAndFailures) {
  m_.add_process({std::string(300, 'A') + ".exe", 1, "", ""});
  auto processes = list_processes();
  ASSERT_EQ(processes.size(), 2u);
  EXPECT_EQ(processes[1].stem, std::string(259, 'a'));  // szExeFile holds 259 units and a NUL

  m_.add_fault({sim::Call::ProcessNext, "1", sys::err::no_more_files});
  EXPECT_EQ(list_processes().size(), 1u);  // the walk ends at the first failing call
  m_.add_fault({sim::Call::CreateSnapshot, "", sys::err::access_denied});
  EXPECT_TRUE(list_processes().empty());
}

TEST_F(ProcessTest, KillProcessEndsItAndReportsFailuresWithTheCode) {
  uint32_t pid = m_.add_process({"EXCEL.EXE", 1, "S-1-5-21-1-2-3-1001", "C:\\Office\\EXCEL.EXE"});
  EXPECT_TRUE(kill_process({"excel", pid}).ok());
  EXPECT_FALSE(m_.process_running(pid));
  EXPECT_EQ(changes(), (std::vector<std::string>{"TerminateProcess " + std::to_string(pid)}));

  EXPECT_EQ(kill_process({"excel", 99999}).error(), "The parameter is incorrect. (0x80070057)");

  uint32_t guarded = m_.add_process({"lync.exe", 1, "S-1-5-18", "C:\\Office\\lync.exe"});
  m_.add_fault({sim::Call::TerminateProcess, std::to_string(guarded), sys::err::access_denied});
  EXPECT_EQ(kill_process({"lync", guarded}).error(), "Access is denied. (0x80070005)");
  EXPECT_TRUE(m_.process_running(guarded));
}

// A process is opened by its id, and the id of a program that has ended can
// belong to another by then: only the program the snapshot listed is ended.
TEST_F(ProcessTest, KillProcessEndsOnlyTheProgramTheSnapshotListed) {
  struct Case {
    const char* name;
    std::string listed_image;  // the path read when the process was chosen
    std::optional<sim::ProcessSpec> successor;  // the program that gets the id after the snapshot
    bool ended;
  };
  const std::string word = "C:\\Office\\WINWORD.EXE";
  const std::vector<Case> cases = {
      {"still the listed program", "", std::nullopt, true},
      {"still the listed path", word, std::nullopt, true},
      {"id reused by another program", "", sim::ProcessSpec{"notepad.exe", 1, "", "C:\\Windows\\notepad.exe"}, false},
      {"id reused by a same-named program elsewhere", word,
       sim::ProcessSpec{"WINWORD.EXE", 1, "", "C:\\Vendor\\winword.exe"}, false},
      {"same-named program elsewhere, no path read", "",
       sim::ProcessSpec{"WINWORD.EXE", 1, "", "C:\\Vendor\\winword.exe"}, true},
  };
  for (const Case& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    const uint32_t pid = m.add_process({"WINWORD.EXE", 1, "", word});
    if (c.successor) m.reuse_pid_after(sim::Call::CreateSnapshot, pid, *c.successor);
    std::optional<ProcessEntry> listed;
    for (const ProcessEntry& p : list_processes()) {
      if (p.pid == pid) listed = p;
    }
    ASSERT_EQ(listed, (ProcessEntry{"winword", pid})) << c.name;
    const Status killed = kill_process(*listed, c.listed_image);
    EXPECT_EQ(killed.ok(), c.ended) << c.name;
    if (!c.ended) {
      EXPECT_EQ(killed.error(), "The parameter is incorrect. (0x80070057)") << c.name;
    }
    EXPECT_EQ(m.process_running(pid), !c.ended) << c.name;
    EXPECT_EQ(m.changes().empty(), !c.ended) << c.name;
  }
  // An image that cannot be read cannot be checked: the process is left.
  const uint32_t unreadable = m_.add_process({"excel.exe", 1, "", "C:\\Office\\excel.exe"});
  m_.add_fault({sim::Call::QueryImageName, std::to_string(unreadable), sys::err::access_denied});
  EXPECT_EQ(kill_process({"excel", unreadable}).error(), "Access is denied. (0x80070005)");
  EXPECT_TRUE(m_.process_running(unreadable));
}

TEST_F(ProcessTest, ProcessUserSid) {
  uint32_t pid = m_.add_process({"explorer.exe", 1, "S-1-5-21-3623811015-3361044348-30300820-1013", ""});
  uint32_t no_token = m_.add_process({"system.exe", 0, "", ""});
  auto sid_of = [](uint32_t id) -> std::optional<std::string> {
    sys::Handle process;
    if (sys::open_process(sys::proc::process_query_limited_information, id, process) != 0) return {};
    return process_user_sid(process);
  };
  EXPECT_EQ(sid_of(pid), "S-1-5-21-3623811015-3361044348-30300820-1013");
  EXPECT_EQ(sid_of(no_token), std::nullopt);
  EXPECT_EQ(process_user_sid(sys::get_current_process()), "S-1-5-21-1000-1000-1000-1001");
  m_.add_fault({sim::Call::GetTokenUser, std::to_string(pid), sys::err::insufficient_buffer});
  EXPECT_EQ(sid_of(pid), std::nullopt);
}

TEST(CommandLine, QuotingByWindowsRules) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"stop", "stop"},
      {"", "\"\""},
      {"\\Microsoft\\Office\\Office Feature Updates", "\"\\Microsoft\\Office\\Office Feature Updates\""},
      {"a\"b", "\"a\\\"b\""},
      {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},
      {"back\\\\\"quote", "\"back\\\\\\\\\\\"quote\""},
      {"tab\there", "\"tab\there\""},
  };
  for (const auto& [arg, quoted] : cases) EXPECT_EQ(quote_windows_argument(arg), quoted) << arg;
  EXPECT_EQ(build_command_line("C:\\Windows\\System32\\sc.exe", {"stop", "Click to Run"}),
            "\"C:\\Windows\\System32\\sc.exe\" stop \"Click to Run\"");
}

TEST_F(ProcessTest, System32CommandDescribesAHiddenChild) {
  ChildCommand command = system32_command("C:\\Windows", "sc.exe");
  EXPECT_EQ(command.program, "C:\\Windows\\System32\\sc.exe");
  EXPECT_EQ(command.creation_flags, 0x08000000u);
  EXPECT_TRUE(command.arguments.empty());
}

TEST_F(ProcessTest, RunSystemToolReturnsExitCodes) {
  m_.add_program("C:\\Windows\\System32\\sc.exe", {.exit_code = 1060, .run_time_ms = 120});
  auto result = run_system_tool("C:\\Windows", "sc.exe", {"stop", "Office Service"}, 300);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 1060u);
  ASSERT_EQ(m_.children().size(), 1u);
  const auto& child = m_.children()[0];
  EXPECT_EQ(child.program, "C:\\Windows\\System32\\sc.exe");
  EXPECT_EQ(child.command_line, "\"C:\\Windows\\System32\\sc.exe\" stop \"Office Service\"");
  EXPECT_EQ(child.creation_flags, 0x08000000u);
  EXPECT_TRUE(child.stdin_null);
  EXPECT_TRUE(child.output_null);
  EXPECT_FALSE(child.terminated);
  // Polled every 50 ms: the call ends within one step of the tool's end.
  EXPECT_GE(m_.now_ns(), 120'000'000u);
  EXPECT_LE(m_.now_ns(), 170'000'000u);
}

TEST_F(ProcessTest, RunSystemToolTimesOutNeverEarly) {
  struct Case {
    Language language;
    uint32_t timeout;
    const char* text;
  };
  for (const Case& c : {Case{Language::English, 10, "timed out"},
                        Case{Language::Ukrainian, 1, "перевищено час очікування"}}) {
    sim::Machine machine;
    sim::SimInstall install(machine);
    machine.add_program("C:\\Windows\\System32\\schtasks.exe", {.never_ends = true});
    set_language(c.language);
    auto result = run_system_tool("C:\\Windows", "schtasks.exe", {"/Delete", "/TN", "x", "/F"}, c.timeout);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.text);
    EXPECT_GT(machine.now_ns(), c.timeout * kSecond);
    EXPECT_LE(machine.now_ns(), c.timeout * kSecond + 100'000'000u);
    ASSERT_EQ(machine.children().size(), 1u);
    EXPECT_TRUE(machine.children()[0].terminated);
  }
}

TEST_F(ProcessTest, ToolEndingRightAtTheTimeOutIsNotCut) {
  m_.add_program("C:\\Windows\\System32\\ie4uinit.exe", {.exit_code = 0, .run_time_ms = 30000});
  auto result = run_system_tool("C:\\Windows", "ie4uinit.exe", {"-show"}, 30);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), 0u);
}

TEST_F(ProcessTest, RunSystemToolStartAndPollFailures) {
  auto missing = run_system_tool("C:\\Windows", "nosuch.exe", {"x"}, 5);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "The system cannot find the file specified. (os error 2)");

  m_.add_program("C:\\Windows\\System32\\sc.exe", {.run_time_ms = 1000});
  m_.add_fault({sim::Call::WaitProcess, "", sys::err::access_denied});
  auto poll = run_system_tool("C:\\Windows", "sc.exe", {"delete", "x"}, 5);
  ASSERT_FALSE(poll.ok());
  EXPECT_EQ(poll.error(), "Access is denied. (os error 5)");

  // A program or argument holding a NUL is never started (cut at the NUL it
  // would name another program, or drop arguments).
  m_.clear_faults();
  m_.clear_changes();
  for (auto [tool, argument] : {std::pair{std::string("sc.exe\0x.exe", 12), std::string("delete")},
                                std::pair{std::string("sc.exe"), std::string("delete\0svc", 10)}}) {
    auto refused = run_system_tool("C:\\Windows", tool, {argument}, 5);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "The filename, directory name, or volume label syntax is incorrect. (os error 123)");
  }
  EXPECT_TRUE(changes().empty());
}

TEST(OfficeTaskName, Table) {
  const std::string text =
      "\r\n"
      "INFO: There are no scheduled tasks presently available.\r\n"
      "\"\\Microsoft\\Office\\OfficeTelemetryAgentLogOn2016\",\"N/A\",\"Ready\"\r\n"
      "  \"\\MICROSOFT\\OFFICE\\Office Automatic Updates 2.0\",\"1/1/2027\",\"Ready\"  \n"
      "\"\\Microsoft\\OfficeX\\T\",\"N/A\",\"Ready\"\r\n"
      "\"\\Microsoft\\Office\\\r\n"
      "\"\\Microsoft\\Offic\",\"x\"\r\n"
      "\"\\Microsoft\\Windows\\Defrag\\ScheduledDefrag\",\"N/A\",\"Ready\"\r\n"
      "\\Microsoft\\Office\\NoQuote\r\n"
      "\"\\Microsoft\\Office\\Unterminated";
  EXPECT_EQ(office_task_name(text),
            (std::vector<std::string>{"\\Microsoft\\Office\\OfficeTelemetryAgentLogOn2016",
                                      "\\MICROSOFT\\OFFICE\\Office Automatic Updates 2.0",
                                      "\\Microsoft\\Office\\", "\\Microsoft\\Office\\Unterminated"}));
  EXPECT_TRUE(office_task_name("").empty());
}

}  // namespace
}  // namespace zv
