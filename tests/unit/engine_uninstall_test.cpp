#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/uninstall.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "os/sys_registry.h"
#include "scenario.h"
#include "text/utf.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kSetup = "C:\\Program Files\\Contoso Office\\setup.exe";
constexpr const char* kMsiexec = "C:\\windows\\System32\\msiexec.exe";
const std::string kC2r = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
constexpr uint64_t kMs = 1'000'000u;

const sys::RegKey kMachine = sys::predefined_key(sys::reg::hkey_local_machine);

ReportItem uninstaller_item(const std::string& text) { return normal("Microsoft uninstaller", text); }
ReportItem uninstaller_failed(const std::string& text) { return failed("Microsoft uninstaller", text); }

UninstallEntry entry_of(const std::string& key_path, const std::string& subkey, const std::string& display,
                        const std::string& command) {
  UninstallEntry entry;
  entry.key_path = key_path;
  entry.subkey = subkey;
  entry.display_name = display;
  entry.uninstall_string = command;
  return entry;
}

// Removes a key as an uninstaller would, through the system.
void delete_key(const std::string& path) { ASSERT_EQ(sys::reg_delete_tree(kMachine, wide_from_wtf8(path)), 0u); }

// One run on the installed machine, with its own context and the survey
// given.
struct StepRun : testing::MachineRun {
  StepRun(ProductFamily target, bool dry_run, SurveyResult given)
      : MachineRun({.target = target, .dry_run = dry_run}, std::move(given)) {}
  std::atomic<bool>& cancel = engine.cancel;
  StepResult& result = engine.result;
  Items step() { return engine.step(run_standard_uninstall).items; }
};

class UninstallTest : public testing::SimTest {
 protected:
  UninstallTest() { testing::windows_base(m_); }

  // A registered entry of the Office family below the native Uninstall root.
  UninstallEntry add_entry(const std::string& subkey, const std::string& display, const std::string& command) {
    UninstallEntry entry = entry_of(std::string(kUninstall) + subkey, subkey, display, command);
    m_.set_string(Root::LocalMachine, entry.key_path, "UninstallString", command);
    if (!display.empty()) m_.set_string(Root::LocalMachine, entry.key_path, "DisplayName", display);
    return entry;
  }

  static SurveyResult office_with(std::vector<UninstallEntry> entries) {
    SurveyResult survey;
    ProductRecord record;
    record.entries = std::move(entries);
    survey.records[family_index(ProductFamily::Office)] = std::move(record);
    return survey;
  }
};

// How one uninstaller behaves over virtual time, and what the step makes of it.
TEST_F(UninstallTest, WaitingForTheUninstallerOnTheVirtualClock) {
  struct Case {
    const char* name;
    sim::ToolScript script;
    std::optional<uint64_t> key_removed_ms;  // while it runs
    std::optional<uint64_t> cancel_ms;       // "Stop waiting" pressed
    bool query_fails = false;
    StepResult result;
    uint64_t ends_at_ms;  // the clock when the step returns
    ReportItem item;
  };
  const std::string failed = "Contoso Office — ";
  const std::vector<Case> cases = {
      {"key gone, uninstaller keeps its window open", {.never_ends = true}, 10'000, {}, false, std::nullopt,
       70'500, uninstaller_item("Contoso Office")},
      {"key gone, then the uninstaller ends", {.run_time_ms = 30'000}, 10'000, {}, false, std::nullopt, 30'000,
       uninstaller_item("Contoso Office")},
      {"uninstaller ends, key stays", {.run_time_ms = 30'000}, {}, {}, false, RunOutcome::UninstallerFailed, 150'500,
       uninstaller_failed(failed + "the uninstaller quit but the program is still there")},
      {"the question fails: counted as ended", {.never_ends = true}, {}, {}, true, RunOutcome::UninstallerFailed,
       121'000, uninstaller_failed(failed + "the uninstaller quit but the program is still there")},
      {"never ends, key stays", {.never_ends = true}, {}, {}, false, RunOutcome::UninstallerFailed, 5'400'500,
       uninstaller_failed(failed + "timed out")},
      {"stop waiting", {.never_ends = true}, {}, 30'000, false, RunOutcome::StoppedWaiting, 30'500,
       uninstaller_failed(failed + "stopped waiting")},
      {"stop waiting beats the grace period", {.never_ends = true}, 10'000, 20'000, false,
       RunOutcome::StoppedWaiting, 20'500, uninstaller_failed(failed + "stopped waiting")},
      // Pressed during the very poll that times out: the outcome follows the flag.
      {"time-out while stop was pressed", {.never_ends = true}, {}, 5'400'500, false, RunOutcome::StoppedWaiting,
       5'400'500, uninstaller_failed(failed + "timed out")},
  };
  for (const auto& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    const std::string key = std::string(kUninstall) + "ContosoOffice";
    m.set_string(Root::LocalMachine, key, "DisplayName", "Contoso Office");
    m.add_program(kSetup, c.script);
    StepRun run(ProductFamily::Office, false,
            office_with({entry_of(key, "ContosoOffice", "Contoso Office", std::string("\"") + kSetup + "\" /uninstall")}));
    if (c.key_removed_ms) m.add_program_change(kSetup, *c.key_removed_ms, [&] { delete_key(key); });
    if (c.cancel_ms) m.add_program_change(kSetup, *c.cancel_ms, [&] { run.cancel = true; });
    if (c.query_fails) m.add_fault({sim::Call::WaitProcess, "", sys::err::access_denied});
    const size_t handles = m.open_handles();

    EXPECT_EQ(run.step(), Items{c.item}) << c.name;
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_EQ(m.now_ns(), c.ends_at_ms * kMs) << c.name;
    ASSERT_EQ(m.children().size(), 1u) << c.name;
    const sim::ChildRecord& child = m.children()[0];
    EXPECT_FALSE(child.terminated) << c.name;  // never terminated, even when the wait is left
    EXPECT_EQ(m.process_running(child.pid), c.script.never_ends) << c.name;
    EXPECT_TRUE(m.started_with_window(child.pid)) << c.name;
    EXPECT_EQ(child.creation_flags, 0u) << c.name;
    EXPECT_FALSE(child.stdin_null || child.output_null) << c.name;
    EXPECT_EQ(m.open_handles(), handles) << c.name;
  }
}

TEST_F(UninstallTest, CommandsNamingNoProgramFailAtOnce) {
  // A relative program would be looked up below the current directory, here
  // an elevated prompt's System32, where cmd.exe would be found and started.
  for (const std::string command : {"\"\"", "MsiExec /X{90160000-0011-0000-0000-0000000FF1CE}", "   ", "",
                                    "cmd.exe /c rmdir /s /q C:\\Data", "\"cmd.exe\" /c exit",
                                    "..\\System32\\cmd.exe /c exit", "C:cmd.exe /c exit"}) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    m.add_program(kMsiexec, {});
    m.add_program("C:\\windows\\System32\\cmd.exe", {});
    m.set_current_directory("C:\\windows\\System32");
    // No display name: the subkey is shown.
    const UninstallEntry entry = entry_of(std::string(kUninstall) + "X", "X", "", command);
    m.set_string(Root::LocalMachine, entry.key_path, "UninstallString", command);
    StepRun run(ProductFamily::Office, false, office_with({entry}));
    EXPECT_EQ(run.step(), Items{uninstaller_failed("X — UninstallString")}) << command;
    EXPECT_EQ(run.result, RunOutcome::UninstallerFailed) << command;
    EXPECT_TRUE(m.children().empty()) << command;
    EXPECT_EQ(m.now_ns(), 0u) << command;
  }
}

TEST_F(UninstallTest, AFailedEntryStopsTheStepBeforeTheNextOne) {
  m_.add_program(kSetup, {});
  m_.add_program(kC2r, {});
  m_.add_fault({sim::Call::CreateProcess, kSetup, sys::err::access_denied});
  const UninstallEntry first = add_entry("First", "First product", std::string("\"") + kSetup + "\"");
  const UninstallEntry second = add_entry("Second", "Second product", "\"" + kC2r + "\" scenario=install");
  StepRun run(ProductFamily::Office, false, office_with({first, second}));
  EXPECT_EQ(run.step(),
            Items{uninstaller_failed("First product — Access is denied. (os error 5)")});
  EXPECT_EQ(run.result, RunOutcome::UninstallerFailed);
  EXPECT_TRUE(m_.children().empty());
  EXPECT_TRUE(changes().empty());

  // An uninstaller that is not there at all fails the same way.
  m_.clear_faults();
  const UninstallEntry missing = add_entry("Missing", "", "C:\\Gone\\setup.exe /remove");
  StepRun again(ProductFamily::Office, false, office_with({missing, second}));
  EXPECT_EQ(again.step(), Items{uninstaller_failed(
                              "Missing — The system cannot find the file specified. (os error 2)")});
  EXPECT_TRUE(m_.children().empty());
}

// The program started and its command line, for uninstall commands of each
// form. The uninstaller removes its key as it starts and ends at once.
TEST_F(UninstallTest, ProgramAndCommandLineOfEachCommandForm) {
  struct Case {
    std::string command;
    std::string program;
    std::string command_line;
  };
  const std::string msi = std::string("\"") + kMsiexec + "\"";
  const std::vector<Case> cases = {
      {"MsiExec.exe /I{90160000-0011-0000-0000-0000000FF1CE}", kMsiexec,
       msi + " /X{90160000-0011-0000-0000-0000000FF1CE}"},
      {"\"C:\\Tools\\MSIEXEC.EXE\" /I{A} /I{B} /qb", kMsiexec, msi + " /X{A} /I{B} /qb"},
      {"msiexec.exe /i{A}", kMsiexec, msi + " /i{A}"},
      {"C:\\windows\\SysWOW64\\msiexec.exe /X{A}", kMsiexec, msi + " /X{A}"},
      // Unquoted with blanks: the whole path is the program, never "C:\Program.exe".
      {"C:\\Program Files\\Contoso Office\\setup.exe /uninstall", kSetup,
       "\"C:\\Program Files\\Contoso Office\\setup.exe\" /uninstall"},
      {"\"C:\\Program Files\\Contoso Office\\setup.exe\"", kSetup, "\"C:\\Program Files\\Contoso Office\\setup.exe\""},
      {"  \"C:\\Program Files\\Contoso Office\\setup.exe\"   -remove \"all\"  ", kSetup,
       "\"C:\\Program Files\\Contoso Office\\setup.exe\" -remove \"all\""},
      {"C:\\Програми\\Офіс\\SETUP.EXE\u00a0/u", "C:\\Програми\\Офіс\\SETUP.EXE", "\"C:\\Програми\\Офіс\\SETUP.EXE\" /u"},
  };
  for (const auto& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    testing::windows_base(m);
    const std::string key = std::string(kUninstall) + "Contoso";
    m.set_string(Root::LocalMachine, key, "DisplayName", "Contoso");
    for (const char* program : {kMsiexec, "C:\\Tools\\MSIEXEC.EXE", "C:\\windows\\SysWOW64\\msiexec.exe", kSetup,
                                "C:\\Program.exe", "C:\\Програми\\Офіс\\SETUP.EXE"}) {
      m.add_program(program, {.on_start = [&](const std::vector<std::string>&) { delete_key(key); }});
    }
    StepRun run(ProductFamily::Office, false, office_with({entry_of(key, "Contoso", "Contoso", c.command)}));
    EXPECT_EQ(run.step(), Items{uninstaller_item("Contoso")}) << c.command;
    EXPECT_EQ(run.result, std::nullopt) << c.command;
    ASSERT_EQ(m.children().size(), 1u) << c.command;
    EXPECT_EQ(m.children()[0].program, c.program) << c.command;
    EXPECT_EQ(m.children()[0].command_line, c.command_line) << c.command;
    EXPECT_EQ(m.now_ns(), 500 * kMs) << c.command;  // seen at the first poll
  }
}

TEST_F(UninstallTest, EveryEntryOfTheProductInTurnThenACleanSurvey) {
  testing::load_scenario(m_, "c2r365");
  const SurveyResult before = survey_products(build_machine_context());
  ASSERT_TRUE(before.record(ProductFamily::Office));
  ASSERT_EQ(before.record(ProductFamily::Office)->entries.size(), 2u);
  // The Click-to-Run client removes the entry of the culture it is given and
  // keeps its window open.
  m_.add_program(kC2r, {.never_ends = true, .on_start = [](const std::vector<std::string>& args) {
                          for (const auto& arg : args) {
                            if (arg.starts_with("culture=")) {
                              delete_key(std::string(kUninstall) + "O365ProPlusRetail - " + arg.substr(8));
                            }
                          }
                        }});
  StepRun run(ProductFamily::Office, false, before);
  EXPECT_EQ(run.step(), (Items{uninstaller_item("Microsoft 365 Apps for enterprise - en-us"),
                               uninstaller_item("Microsoft 365 Apps для підприємств - uk-ua")}));
  EXPECT_EQ(run.result, std::nullopt);
  EXPECT_EQ(m_.now_ns(), 2 * 61'000 * kMs);
  ASSERT_EQ(m_.children().size(), 2u);
  EXPECT_EQ(m_.children()[0].command_line,
            "\"" + kC2r +
                "\" scenario=install scenariosubtype=ARP sourcetype=None "
                "productstoremove=O365ProPlusRetail.16_en-us_x-none culture=en-us version.16=16.0");
  EXPECT_TRUE(m_.process_running(m_.children()[0].pid));
}

TEST_F(UninstallTest, TheProductStillFoundAfterwardsFailsTheCheck) {
  testing::load_scenario(m_, "c2r365");
  const SurveyResult before = survey_products(build_machine_context());
  ASSERT_TRUE(before.record(ProductFamily::Visio));
  const UninstallEntry entry = before.record(ProductFamily::Visio)->entries.at(0);
  // The uninstaller removes the entry, then rolls back and registers it again
  // before it ends: the key was seen gone, the product is still there.
  m_.add_program(kC2r, {.run_time_ms = 20'000});
  m_.add_program_change(kC2r, 5'000, [&] { delete_key(entry.key_path); });
  m_.add_program_change(kC2r, 10'000, [&] {
    m_.set_string(Root::LocalMachine, entry.key_path, "DisplayName", entry.display_name);
    m_.set_string(Root::LocalMachine, entry.key_path, "UninstallString", entry.uninstall_string);
    m_.set_string(Root::LocalMachine, entry.key_path, "Publisher", entry.publisher);
  });
  set_language(Language::Ukrainian);
  StepRun run(ProductFamily::Visio, false, before);
  EXPECT_EQ(run.step(), (Items{normal("засіб Microsoft", "Microsoft Visio Professional 2016 - en-us"),
                               failed("перевірка", "Visio — програма досі на місці")}));
  EXPECT_EQ(run.result, RunOutcome::UninstallerFailed);
  EXPECT_EQ(m_.now_ns(), 20'000 * kMs);
}

// Other vendors' products that name Office ("SoftMaker Office Professional
// 2021", "Contoso Office Professional 9", "Grammarly for Microsoft Office
// Suite") are no entries of the product: their uninstallers never start.
TEST_F(UninstallTest, OnlyMicrosoftsUninstallersAreStarted) {
  const std::string office16 = "C:\\Program Files\\Microsoft Office\\root\\Office16\\";
  m_.add_file(office16 + "WINWORD.EXE", 2'000'000);
  const std::string suite = "O365ProPlusRetail - en-us";
  const UninstallEntry office =
      add_entry(suite, "Microsoft 365 Apps for enterprise - en-us", "\"" + kC2r + "\" productstoremove=O365ProPlusRetail.16_en-us_x-none");
  m_.set_string(Root::LocalMachine, office.key_path, "Publisher", "Microsoft Corporation");
  m_.set_string(Root::LocalMachine, office.key_path, "InstallLocation", "C:\\Program Files\\Microsoft Office");
  const struct {
    const char* subkey;
    const char* name;
    std::string command;
    const char* publisher;
  } vendors[] = {
      {"{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}", "SoftMaker Office Professional 2021",
       "MsiExec.exe /X{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}", "SoftMaker Software GmbH"},
      {"ContosoOffice9", "Contoso Office Professional 9", std::string("\"") + kSetup + "\" /S", "Contoso Ltd."},
      {"Microsoftware", "Office Professional Bridge", std::string("\"") + kSetup + "\" /bridge",
       "Microsoftware Solutions GmbH"},
  };
  for (const auto& v : vendors) {
    add_entry(v.subkey, v.name, v.command);
    m_.set_string(Root::LocalMachine, std::string(kUninstall) + v.subkey, "Publisher", v.publisher);
  }
  // Every uninstaller removes its own entry as it starts.
  auto removes_own_entry = [](const std::vector<std::string>& args) {
    const std::string arg = args.empty() ? "" : args.back();
    if (arg.starts_with("productstoremove=")) delete_key(std::string(kUninstall) + "O365ProPlusRetail - en-us");
    if (arg == "/S") delete_key(std::string(kUninstall) + "ContosoOffice9");
    if (arg == "/bridge") delete_key(std::string(kUninstall) + "Microsoftware");
    if (arg.starts_with("/X{8E4C2A61")) delete_key(std::string(kUninstall) + "{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}");
  };
  for (const std::string& program : {kC2r, std::string(kSetup), std::string(kMsiexec)}) {
    m_.add_program(program, {.on_start = removes_own_entry});
  }

  const SurveyResult before = survey_products(build_machine_context());
  ASSERT_TRUE(before.record(ProductFamily::Office));
  StepRun run(ProductFamily::Office, false, before);
  EXPECT_EQ(run.step(), Items{uninstaller_item("Microsoft 365 Apps for enterprise - en-us")});
  EXPECT_EQ(run.result, std::nullopt);
  ASSERT_EQ(m_.children().size(), 1u);
  EXPECT_EQ(m_.children()[0].program, kC2r);
  for (const auto& v : vendors) EXPECT_TRUE(m_.key_exists(Root::LocalMachine, std::string(kUninstall) + v.subkey)) << v.name;
}

TEST_F(UninstallTest, DryRunListsEveryEntryAndStartsNothing) {
  testing::load_scenario(m_, "c2r365");
  m_.add_program(kC2r, {});
  StepRun run(ProductFamily::Office, true, survey_products(build_machine_context()));
  // No second survey either: it would find the product and add a "check" item.
  EXPECT_EQ(run.step(), (Items{uninstaller_item("Microsoft 365 Apps for enterprise - en-us"),
                               uninstaller_item("Microsoft 365 Apps для підприємств - uk-ua")}));
  EXPECT_EQ(run.result, std::nullopt);
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.children().empty());
  EXPECT_EQ(m_.now_ns(), 0u);
}

TEST_F(UninstallTest, NothingToDoForEverythingOrAProductNotFound) {
  m_.add_program(kSetup, {});
  const UninstallEntry entry = add_entry("X", "X", std::string("\"") + kSetup + "\"");
  for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Visio}) {
    StepRun run(target, false, office_with({entry}));
    EXPECT_EQ(run.step(), Items{});
    EXPECT_EQ(run.result, std::nullopt);
  }
  EXPECT_TRUE(m_.children().empty());
}

struct Recorder {
  std::vector<EngineEvent> events;
  static void callback(void* sink, EngineEvent event) {
    static_cast<Recorder*>(sink)->events.push_back(std::move(event));
  }
};

TEST_F(UninstallTest, AFailedUninstallEndsTheRun) {
  const UninstallEntry entry = add_entry("X", "Contoso Office", "\"\"");
  StepRun run(ProductFamily::Office, false, office_with({entry}));
  Recorder recorder;
  const RunOutcome outcome = run_engine(run.engine.ctx(), &recorder, Recorder::callback);
  EXPECT_EQ(static_cast<int>(outcome), 1);
  EXPECT_EQ(outcome, RunOutcome::UninstallerFailed);
  ASSERT_EQ(recorder.events.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(recorder.events[i].index, i / 2);
    EXPECT_EQ(recorder.events[i].outcome.has_value(), i % 2 == 1);
  }
  EXPECT_EQ(recorder.events[3].outcome->items,
            Items{uninstaller_failed("Contoso Office — UninstallString")});
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

class SimChildTest : public testing::SimTest {};

TEST_F(SimChildTest, ProgramChangesHappenOnlyWhileTheProgramRuns) {
  const std::string program = "C:\\Tools\\u.exe";
  m_.add_program(program, {.run_time_ms = 1'000});
  std::vector<std::string> made;
  m_.add_program_change(program, 2'000, [&] { made.push_back("after the end"); });
  m_.add_program_change(program, 500, [&] { made.push_back("early"); });
  m_.add_program_change(program, 1'000, [&] { made.push_back("at the end"); });
  // Whether the child has ended, asked without waiting.
  const auto ended = [](const sys::Handle& child) {
    uint32_t result = sys::proc::wait_timeout;
    EXPECT_EQ(sys::wait_for_single_object(child, 0, result), 0u);
    return result == sys::proc::wait_object_0;
  };
  sys::Handle child;
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(program), u"\"C:\\Tools\\u.exe\" x", child), 0u);
  EXPECT_FALSE(ended(child));
  EXPECT_TRUE(made.empty());  // nothing is due yet
  m_.advance_ms(3'000);
  EXPECT_TRUE(made.empty());  // the clock alone makes no change: the next question does
  EXPECT_TRUE(ended(child));
  EXPECT_EQ(made, (std::vector<std::string>{"early", "at the end"}));
  EXPECT_EQ(m_.children()[0].command_line, "\"C:\\Tools\\u.exe\" x");

  // A terminated program makes no further change.
  m_.add_program(program, {.never_ends = true});
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(program), u"u", child), 0u);
  ASSERT_EQ(sys::terminate_process(child, 1), 0u);
  m_.advance_ms(3'000);
  EXPECT_TRUE(ended(child));
  EXPECT_EQ(made.size(), 2u);
}

TEST_F(SimChildTest, StartFailures) {
  sys::Handle child;
  EXPECT_EQ(sys::start_program_with_window(u"C:\\Tools\\none.exe", u"none", child), sys::err::file_not_found);
  m_.add_program("C:\\Tools\\u.exe", {});
  m_.add_fault({sim::Call::CreateProcess, "C:\\Tools\\u.exe", sys::err::access_denied, 1});
  EXPECT_EQ(sys::start_program_with_window(u"C:\\Tools\\u.exe", u"u", child), sys::err::access_denied);
  EXPECT_FALSE(child);
  EXPECT_TRUE(m_.children().empty());
  ASSERT_EQ(sys::start_program_with_window(u"C:\\Tools\\u.exe", u"u", child), 0u);
  EXPECT_EQ(changes(), (std::vector<std::string>{"CreateProcess C:\\Tools\\u.exe"}));
  EXPECT_TRUE(m_.started_with_window(m_.children()[0].pid));
}

TEST_F(SimChildTest, ImagePathOfAProcess) {
  auto image_of = [](uint32_t pid, uint32_t access, sys::Wide& path) {
    sys::Handle process;
    if (uint32_t rc = sys::open_process(access, pid, process)) return rc;
    return sys::query_full_process_image_name(process, path);
  };
  const uint32_t limited = sys::proc::process_query_limited_information;
  sys::Wide path;
  ASSERT_EQ(sys::query_full_process_image_name(sys::get_current_process(), path), 0u);
  EXPECT_EQ(path, u"C:\\Zarvelin\\zarvelin.exe");

  const uint32_t word = m_.add_process({"WINWORD.EXE", 1, "", "C:\\Office\\WINWORD.EXE"});
  EXPECT_EQ(image_of(word, limited, path), 0u);
  EXPECT_EQ(path, u"C:\\Office\\WINWORD.EXE");
  EXPECT_EQ(image_of(word, sys::proc::synchronize, path), sys::err::access_denied);
  m_.add_fault({sim::Call::QueryImageName, std::to_string(word), sys::err::invalid_parameter, 1});
  EXPECT_EQ(image_of(word, limited, path), sys::err::invalid_parameter);

  EXPECT_EQ(image_of(m_.add_process({"System", 0, "", ""}), limited, path), sys::err::access_denied);
  // The buffer holds 1023 units and the NUL.
  const std::string fits = "C:\\" + std::string(1020, 'a');
  EXPECT_EQ(image_of(m_.add_process({"a.exe", 1, "", fits}), limited, path), 0u);
  EXPECT_EQ(path.size(), 1023u);
  EXPECT_EQ(image_of(m_.add_process({"a.exe", 1, "", fits + "a"}), limited, path), sys::err::insufficient_buffer);
}

}  // namespace
}  // namespace zv
