#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/close.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/process.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "scenario.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kServices = "SYSTEM\\CurrentControlSet\\Services\\";
constexpr const char* kSc = "C:\\windows\\System32\\sc.exe";
constexpr const char* kUser = "S-1-5-21-1000-1000-1000-1001";
const std::string kOffice16 = "C:\\Program Files\\Microsoft Office\\root\\Office16\\";
constexpr uint64_t kMs = 1'000'000u;


ReportItem process_item(const std::string& text) { return normal("process", text); }
ReportItem service_item(const std::string& text) { return normal("service", text); }

// One run on the installed machine, with its own context.
struct StepRun : testing::MachineRun {
  StepRun(ProductFamily target, bool dry_run) : MachineRun({.target = target, .dry_run = dry_run}) {}
  Items step() {
    const StepItems items = engine.step(close_programs_and_services);
    EXPECT_EQ(engine.result, std::nullopt);
    return items.items;
  }
  Items pass() {
    close_office_processes(engine.ctx());
    return engine.take().items;
  }
};

class CloseTest : public testing::SimTest {
 protected:
  CloseTest() { testing::windows_base(m_); }

  uint32_t run_process(const std::string& exe, const std::string& image) {
    return m_.add_process({exe, 1, kUser, image});
  }
  void add_service(const std::string& name) {
    m_.set_string(Root::LocalMachine, std::string(kServices) + name, "ImagePath", "C:\\x\\" + name + ".exe");
  }
};

TEST_F(CloseTest, WhichProcessesArePickedByTargetStemAndImage) {
  struct Case {
    const char* name;
    ProductFamily target;
    std::string exe;
    std::string image;
    bool ended;
    std::optional<sim::Call> fault{};  // on reading the image path
  };
  const std::string elsewhere = "C:\\Tools\\";
  const std::string c2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\";
  const std::vector<Case> cases = {
      {"word for office", ProductFamily::Office, "WINWORD.EXE", kOffice16 + "WINWORD.EXE", true},
      {"word anywhere for office", ProductFamily::Office, "winword.exe", elsewhere + "winword.exe", true},
      {"visio not for office", ProductFamily::Office, "VISIO.EXE", kOffice16 + "VISIO.EXE", false},
      {"visio for visio", ProductFamily::Visio, "VISIO.EXE", kOffice16 + "VISIO.EXE", true},
      {"word not for visio", ProductFamily::Visio, "WINWORD.EXE", kOffice16 + "WINWORD.EXE", false},
      {"project for project", ProductFamily::Project, "WINPROJ.EXE", kOffice16 + "WINPROJ.EXE", true},
      {"project for everything", ProductFamily::Everything, "WINPROJ.EXE", kOffice16 + "WINPROJ.EXE", true},
      {"helper not for a single product", ProductFamily::Office, "msoia.exe", kOffice16 + "msoia.exe", false},
      {"helper for everything", ProductFamily::Everything, "msoia.exe", elsewhere + "msoia.exe", true},
      {"osppsvc wherever it lies", ProductFamily::Everything, "OSPPSVC.EXE", "C:\\windows\\OSPPSVC.EXE", true},
      {"c2r client", ProductFamily::Everything, "OfficeClickToRun.exe", c2r + "OfficeClickToRun.exe", true},
      {"setlang outside office folders", ProductFamily::Everything, "SETLANG.EXE", elsewhere + "SETLANG.EXE", false},
      {"setlang in the office folder", ProductFamily::Everything, "SETLANG.EXE", kOffice16 + "SETLANG.EXE", true},
      {"setlang not for a single product", ProductFamily::Office, "SETLANG.EXE", kOffice16 + "SETLANG.EXE", false},
      {"integratedoffice in clicktorun", ProductFamily::Everything, "IntegratedOffice.exe",
       c2r + "IntegratedOffice.exe", true},
      {"image unreadable", ProductFamily::Everything, "firstrun.exe", "", false},
      {"image query fails", ProductFamily::Everything, "FIRSTRUN.EXE", kOffice16 + "FIRSTRUN.EXE", false,
       sim::Call::QueryImageName},
      {"process does not open", ProductFamily::Everything, "sdxhelper.exe", kOffice16 + "sdxhelper.exe", false,
       sim::Call::OpenProcess},
      {"other program in office folder", ProductFamily::Everything, "notepad.exe", kOffice16 + "notepad.exe", false},
      // Another vendor's folder whose name only begins like Office's.
      {"office.exe of a vendor in Microsoft Office Tools", ProductFamily::Everything, "office.exe",
       "C:\\Program Files\\Microsoft Office Tools\\Contoso CRM\\office.exe", false},
      {"integrator.exe of a vendor in Microsoft Office Tools", ProductFamily::Everything, "integrator.exe",
       "C:\\Program Files\\Microsoft Office Tools\\Fabrikam\\integrator.exe", false},
      {"integrator in a numbered Office folder", ProductFamily::Everything, "integrator.exe",
       "C:\\Program Files (x86)\\Microsoft Office 15\\root\\integrator.exe", true},
      {"explorer", ProductFamily::Everything, "explorer.exe", "C:\\windows\\explorer.exe", false},
  };
  for (const auto& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    const uint32_t pid = m.add_process({c.exe, 1, kUser, c.image});
    if (c.fault) m.add_fault({*c.fault, std::to_string(pid), sys::err::access_denied});
    StepRun run(c.target, false);
    const Items expected = c.ended ? Items{process_item(exe_stem(c.exe) + ".exe")} : Items{};
    EXPECT_EQ(run.pass(), expected) << c.name;
    EXPECT_EQ(m.process_running(pid), !c.ended) << c.name;
  }
}

TEST_F(CloseTest, EveryCopyIsItsOwnItemAndFailuresAreRecorded) {
  const uint32_t first = run_process("EXCEL.EXE", kOffice16 + "EXCEL.EXE");
  const uint32_t guarded = run_process("EXCEL.EXE", kOffice16 + "EXCEL.EXE");
  const uint32_t word = run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE");
  m_.add_fault({sim::Call::TerminateProcess, std::to_string(guarded), sys::err::access_denied});
  StepRun run(ProductFamily::Office, false);
  EXPECT_EQ(run.pass(), (Items{process_item("excel.exe"), failed("process", "excel.exe — Access is denied. (0x80070005)"),
                               process_item("winword.exe")}));
  EXPECT_FALSE(m_.process_running(first));
  EXPECT_TRUE(m_.process_running(guarded));
  EXPECT_FALSE(m_.process_running(word));
}

// The ids come from one snapshot; a program that quits before it is ended
// may leave its id to another program, which must not be ended in its place.
TEST_F(CloseTest, AProcessIdReusedAfterTheSnapshotIsNotEnded) {
  struct Case {
    const char* name;
    ProductFamily target;
    std::string exe;
    std::string image;
    sim::Call after;  // the id passes to the successor after this call
    sim::ProcessSpec successor;
  };
  const std::vector<Case> cases = {
      {"word's id goes to notepad", ProductFamily::Office, "WINWORD.EXE", kOffice16 + "WINWORD.EXE",
       sim::Call::CreateSnapshot, {"notepad.exe", 1, kUser, "C:\\windows\\notepad.exe"}},
      // Chosen by its image, which is read before the kill: the id then goes
      // to a program of the same name outside Office's folders.
      {"setlang's id goes to a vendor's setlang", ProductFamily::Everything, "SETLANG.EXE",
       kOffice16 + "SETLANG.EXE", sim::Call::QueryImageName, {"setlang.exe", 1, kUser, "C:\\Tools\\setlang.exe"}},
  };
  for (const Case& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    const uint32_t pid = m.add_process({c.exe, 1, kUser, c.image});
    StepRun run(c.target, false);
    m.reuse_pid_after(c.after, pid, c.successor);
    EXPECT_EQ(run.pass(),
              Items{failed("process", exe_stem(c.exe) + ".exe — The parameter is incorrect. (0x80070057)")})
        << c.name;
    EXPECT_TRUE(m.process_running(pid)) << c.name;  // the successor runs on
    EXPECT_TRUE(m.changes().empty()) << c.name;
  }
}

// A failure the system has no description for still names its code.
TEST_F(CloseTest, AFailureWithoutDescriptionShowsItsCode) {
  const uint32_t word = run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE");
  m_.add_fault({sim::Call::TerminateProcess, std::to_string(word), 4242});
  StepRun run(ProductFamily::Office, false);
  EXPECT_EQ(run.pass(), (Items{failed("process", "winword.exe — (0x80071092)")}));
  EXPECT_TRUE(m_.process_running(word));
}

TEST_F(CloseTest, ASingleProductLeavesHelpersAndServicesAndDoesNotPause) {
  run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE");
  const uint32_t helper = run_process("msoia.exe", kOffice16 + "msoia.exe");
  add_service("ClickToRunSvc");
  m_.add_program(kSc, {});
  StepRun run(ProductFamily::Office, false);
  EXPECT_EQ(run.step(), (Items{process_item("winword.exe")}));
  EXPECT_TRUE(m_.process_running(helper));
  EXPECT_TRUE(m_.children().empty());
  EXPECT_EQ(m_.now_ns(), 0u);
}

TEST_F(CloseTest, EverythingStopsAndDeletesPresentServicesThenPausesAndPassesAgain) {
  run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE");
  add_service("ClickToRunSvc");
  add_service("osppsvc");
  // Deleting the last service brings a program back, as a restarting helper
  // would; the second pass ends it.
  uint32_t restarted = 0;
  m_.add_program(kSc, {.on_start = [&](const std::vector<std::string>& args) {
                   if (args == std::vector<std::string>{"delete", "osppsvc"}) {
                     restarted = run_process("EXCEL.EXE", kOffice16 + "EXCEL.EXE");
                   }
                 }});
  StepRun run(ProductFamily::Everything, false);
  EXPECT_EQ(run.step(), (Items{process_item("winword.exe"), service_item("ClickToRunSvc"), service_item("osppsvc"),
                               process_item("excel.exe")}));
  EXPECT_FALSE(m_.process_running(restarted));

  std::vector<std::string> commands;
  for (const auto& child : m_.children()) {
    EXPECT_EQ(child.program, kSc);
    EXPECT_EQ(child.creation_flags, sys::child::create_no_window);
    commands.push_back(child.command_line);
  }
  const std::string sc = std::string("\"") + kSc + "\" ";
  EXPECT_EQ(commands, (std::vector<std::string>{sc + "stop ClickToRunSvc", sc + "delete ClickToRunSvc",
                                                sc + "stop osppsvc", sc + "delete osppsvc"}));
  // The tools end at once: the only time that passes is the pause.
  EXPECT_EQ(m_.now_ns(), 1500 * kMs);
}

TEST_F(CloseTest, ServiceDeletionFailures) {
  struct Case {
    const char* name;
    sim::ToolScript sc;
    std::optional<uint32_t> start_fault;
    Language language;
    ReportItem expected;
  };
  const std::vector<Case> cases = {
      {"service does not exist", {.exit_code = 1060}, {}, Language::English,
       failed("service", "osppsvc — sc.exe: code 1060")},
      {"ukrainian", {.exit_code = 1060}, {}, Language::Ukrainian,
       failed("служба", "osppsvc — sc.exe: код 1060")},
      {"negative exit code", {.exit_code = 0xFFFFFFFFu}, {}, Language::English,
       failed("service", "osppsvc — sc.exe: code -1")},
      {"tool hangs", {.never_ends = true}, {}, Language::English,
       failed("service", "osppsvc — timed out")},
      {"tool does not start", {}, sys::err::access_denied, Language::English,
       failed("service", "osppsvc — Access is denied. (os error 5)")},
  };
  for (const auto& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    m.set_string(Root::LocalMachine, std::string(kServices) + "osppsvc", "Start", "2");
    m.add_program(kSc, c.sc);
    if (c.start_fault) m.add_fault({sim::Call::CreateProcess, kSc, *c.start_fault});
    set_language(c.language);
    StepRun run(ProductFamily::Everything, false);
    // The failing "stop" is never recorded: one item for the service.
    EXPECT_EQ(run.step(), Items{c.expected}) << c.name;
    set_language(Language::English);
  }
}

TEST_F(CloseTest, HungToolsAreGivenFiveMinutesEach) {
  add_service("ose");
  m_.add_program(kSc, {.never_ends = true});
  StepRun run(ProductFamily::Everything, false);
  (void)run.step();
  ASSERT_EQ(m_.children().size(), 2u);
  EXPECT_TRUE(m_.children()[0].terminated);
  EXPECT_TRUE(m_.children()[1].terminated);
  // Two tool runs of just over 300 s, then the pause.
  EXPECT_GT(m_.now_ns(), 601'500 * kMs);
  EXPECT_LT(m_.now_ns(), 602'000 * kMs);
}

TEST_F(CloseTest, MissingServiceKeysGiveNoItemAndNoTool) {
  m_.add_program(kSc, {});
  m_.add_fault({sim::Call::RegOpenKey, std::string("HKLM\\") + kServices + "ose", sys::err::access_denied});
  add_service("ose");  // present but unreadable: treated as missing
  StepRun run(ProductFamily::Everything, false);
  EXPECT_EQ(run.step(), Items{});
  EXPECT_TRUE(m_.children().empty());
}

TEST_F(CloseTest, DryRunOfEverythingListsAndTouchesNothing) {
  const std::vector<uint32_t> pids = {
      run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE"),
      run_process("msoia.exe", kOffice16 + "msoia.exe"),
      run_process("SETLANG.EXE", kOffice16 + "SETLANG.EXE"),
      run_process("SETLANG.EXE", "C:\\Tools\\SETLANG.EXE"),
  };
  add_service("ClickToRunSvc");
  add_service("OfficeSvc");
  m_.add_program(kSc, {});
  set_language(Language::Ukrainian);
  StepRun run(ProductFamily::Everything, true);
  EXPECT_EQ(run.step(), (Items{normal("процес", "winword.exe"), normal("процес", "msoia.exe"),
                               normal("процес", "setlang.exe"), normal("служба", "ClickToRunSvc"),
                               normal("служба", "OfficeSvc")}));
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.children().empty());
  for (uint32_t pid : pids) EXPECT_TRUE(m_.process_running(pid));
  EXPECT_EQ(m_.now_ns(), 0u);  // no pause, no second pass
}

TEST_F(CloseTest, AFailedSnapshotGivesNoItems) {
  run_process("WINWORD.EXE", kOffice16 + "WINWORD.EXE");
  m_.add_fault({sim::Call::CreateSnapshot, "", sys::err::access_denied});
  StepRun run(ProductFamily::Office, false);
  EXPECT_EQ(run.step(), Items{});
  EXPECT_TRUE(changes().empty());
}

TEST_F(CloseTest, HandlesAreClosed) {
  run_process("SETLANG.EXE", kOffice16 + "SETLANG.EXE");
  run_process("firstrun.exe", "C:\\Tools\\firstrun.exe");
  add_service("osppsvc");
  m_.add_program(kSc, {});
  StepRun run(ProductFamily::Everything, false);
  const size_t before = m_.open_handles();
  (void)run.step();
  EXPECT_EQ(m_.open_handles(), before);
}

}  // namespace
}  // namespace zv
