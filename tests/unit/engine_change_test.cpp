// The engine's one door for changes: every act does nothing in a dry run and
// its change in a live one, the item forms, and the steps' sources, which
// change the machine through the door alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/change.h"
#include "engine_fixture.h"
#include "os/process.h"
#include "os/sys_credentials.h"
#include "text/language.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kSid = "S-1-5-21-1000-1000-1000-1001";

class ChangeTest : public testing::EngineTest {
 protected:
  ChangeTest() {
    machine_.system_root = "C:\\Windows";
    m_.create_key(Root::LocalMachine, "SOFTWARE\\Door\\Key\\Below");
    m_.set_string(Root::LocalMachine, "SOFTWARE\\Door", "V", "x");
    m_.set_string(Root::CurrentUser, "SOFTWARE\\Door", "MRUList", "ab");
    m_.add_file("C:\\Data\\Door\\Folder\\a.txt", 10);
    m_.add_file("C:\\Data\\Door\\Other\\b.txt", 10);
    m_.add_folder("C:\\Data\\Door\\Empty");
    m_.add_file("C:\\Data\\Door\\file.txt", 10);
    m_.add_file("C:\\Data\\Door\\act.txt", 10);
    word_ = {"winword", m_.add_process({"WINWORD.EXE", 1, kSid, "C:\\Office\\WINWORD.EXE"})};
    m_.add_program("C:\\Windows\\System32\\zv.exe", {});
    m_.add_program("C:\\Tools\\u.exe", {});
    m_.add_program("C:\\Windows\\explorer.exe", {.never_ends = true});
    (void)m_.add_wmi_object("SoftwareLicensingProduct", {{"ID", "k1"}, {"PartialProductKey", "AAAAA"}});
    m_.add_wmi_method("SoftwareLicensingProduct", "UninstallProductKey");
    m_.add_credential("MicrosoftOffice16_Data:a", sys::cred::type_generic);
  }

  struct Act {
    const char* name;
    std::function<Status(EngineContext&)> act;
    std::string logged;  // the first change a live run logs
  };

  std::vector<Act> acts() {
    sys::Handle* child = &child_;
    const ProcessEntry word = word_;
    return {
        {"delete_key", [](EngineContext& c) { return change::delete_key(c, HiveSlot::Machine, "SOFTWARE\\Door\\Key"); },
         "RegDeleteTree HKLM\\SOFTWARE\\Door\\Key"},
        {"delete_value", [](EngineContext& c) { return change::delete_value(c, HiveSlot::Machine, "SOFTWARE\\Door", "V"); },
         "RegDeleteValue HKLM\\SOFTWARE\\Door\\V"},
        {"set_text_value",
         [](EngineContext& c) { return change::set_text_value(c, HiveSlot::User, "SOFTWARE\\Door", "MRUList", "b"); },
         "RegSetValue HKCU\\SOFTWARE\\Door\\MRUList"},
        {"remove_folder", [](EngineContext& c) { return change::remove_folder(c, "C:\\Data\\Door\\Folder", false); },
         "DeleteFile C:\\Data\\Door\\Folder\\a.txt"},
        {"remove_folder_as_is", [](EngineContext& c) { return change::remove_folder_as_is(c, "C:\\Data\\Door\\Other"); },
         "DeleteFile C:\\Data\\Door\\Other\\b.txt"},
        {"remove_empty_folder", [](EngineContext& c) { return change::remove_empty_folder(c, "C:\\Data\\Door\\Empty"); },
         "RemoveDirectory C:\\Data\\Door\\Empty"},
        {"delete_file", [](EngineContext& c) { return change::delete_file(c, "C:\\Data\\Door\\file.txt"); },
         "DeleteFile C:\\Data\\Door\\file.txt"},
        {"end_process", [word](EngineContext& c) { return change::end_process(c, word); },
         "TerminateProcess " + std::to_string(word.pid)},
        {"run_tool", [](EngineContext& c) { return change::run_tool(c, "zv.exe", {"x"}, 5); },
         "CreateProcess C:\\Windows\\System32\\zv.exe"},
        {"start_program",
         [child](EngineContext& c) { return change::start_program(c, "C:\\Tools\\u.exe", "\"C:\\Tools\\u.exe\" x", *child); },
         "CreateProcess C:\\Tools\\u.exe"},
        {"start_explorer", [](EngineContext& c) { return change::start_explorer(c); },
         "CreateProcess C:\\Windows\\explorer.exe"},
        {"uninstall_product_key",
         [](EngineContext& c) { return change::uninstall_product_key(c, "SoftwareLicensingProduct.ID=\"k1\""); },
         "ExecMethod SoftwareLicensingProduct.ID=\"k1\" UninstallProductKey"},
        {"delete_credential",
         [](EngineContext& c) {
           return change::delete_credential(c, {u"MicrosoftOffice16_Data:a", sys::cred::type_generic});
         },
         "CredDelete MicrosoftOffice16_Data:a"},
        {"notify_associations_changed",
         [](EngineContext& c) {
           change::notify_associations_changed(c);
           return Status();
         },
         "ChangeNotify 0x08000000"},
        {"act", [](EngineContext& c) { return change::act(c, [&] { return change::delete_file(c, "C:\\Data\\Door\\act.txt"); }); },
         "DeleteFile C:\\Data\\Door\\act.txt"},
    };
  }

  ProcessEntry word_;
  sys::Handle child_;
};

TEST_F(ChangeTest, EveryActDoesNothingInADryRunAndItsChangeInALiveOne) {
  for (const Act& a : acts()) {
    testing::EngineRun dry = run({.dry_run = true});
    const Status done = a.act(dry.ctx());
    EXPECT_TRUE(done.ok()) << a.name << ": " << done.error();
    EXPECT_EQ(dry.take(), StepItems{}) << a.name;  // and the change log stayed empty
    EXPECT_FALSE(child_) << a.name;
  }
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(m_.children().empty());

  for (const Act& a : acts()) {
    m_.clear_changes();
    testing::EngineRun live = run();
    const Status done = a.act(live.ctx());
    EXPECT_TRUE(done.ok()) << a.name << ": " << done.error();
    ASSERT_FALSE(changes().empty()) << a.name;
    EXPECT_EQ(changes().front(), a.logged) << a.name;
  }
  EXPECT_TRUE(child_);  // the started program's handle
}

TEST_F(ChangeTest, ItemsAreNormalOrFailedWithTheReasonAfterADash) {
  testing::EngineRun r = run();
  EXPECT_TRUE(change::record(r.ctx(), "key", "HKLM\\A", Status(), 0));
  EXPECT_FALSE(change::record(r.ctx(), "key", "HKLM\\B", Status::fail("Access is denied. (os error 5)"), 4096));
  EXPECT_TRUE(change::record(r.ctx(), "folder", "C:\\a\\b (1 KB)", Status(), 1024));
  change::record_failed(r.ctx(), "check", "Office", "the program is still there");
  change::record_failure(r.ctx(), "WMI", "The RPC server is unavailable. (0x800706BA)");
  change::record_kept(r.ctx(), "add-ins", "HKCU\\X\\Word\\Addins");
  change::record_note(r.ctx(), "a note");
  change::record_done(r.ctx(), "task", "\\Microsoft\\Office\\T");
  const StepItems items = r.take();
  EXPECT_EQ(items.items, (Items{normal("key", "HKLM\\A"), failed("key", "HKLM\\B — Access is denied. (os error 5)"),
                                normal("folder", "C:\\a\\b (1 KB)"), failed("check", "Office — the program is still there"),
                                failed("WMI", "The RPC server is unavailable. (0x800706BA)"),
                                testing::kept("HKCU\\X\\Word\\Addins"), note("a note"),
                                normal("task", "\\Microsoft\\Office\\T")}));
  // Only what was done counts toward the removed bytes.
  EXPECT_EQ(items.removed_bytes, 1024u);
}

TEST_F(ChangeTest, FailedActsGiveTheirReasons) {
  struct Case {
    const char* name;
    sim::ToolScript tool;
    Language language;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"exit code", {.exit_code = 1060}, Language::English, "zv.exe: code 1060"},
      {"negative exit code", {.exit_code = 0xFFFFFFFFu}, Language::English, "zv.exe: code -1"},
      {"ukrainian", {.exit_code = 2}, Language::Ukrainian, "zv.exe: код 2"},
      {"time-out", {.never_ends = true}, Language::English, "timed out"},
  };
  for (const Case& c : cases) {
    m_.add_program("C:\\Windows\\System32\\zv.exe", c.tool);
    set_language(c.language);
    testing::EngineRun r = run();
    EXPECT_EQ(change::run_tool(r.ctx(), "zv.exe", {}, 1).error(), c.reason) << c.name;
  }
  set_language(Language::English);

  testing::EngineRun r = run();
  m_.hold_open("C:\\Data\\Door\\Folder\\a.txt");
  m_.hold_open("C:\\Data\\Door\\Other\\b.txt");
  EXPECT_EQ(change::remove_folder(r.ctx(), "C:\\Data\\Door\\Folder", false).error(),
            "some files are in use; restart the computer and repeat");
  EXPECT_EQ(change::remove_folder_as_is(r.ctx(), "C:\\Data\\Door\\Other").error(), "the folder could not be removed");
  EXPECT_EQ(change::start_program(r.ctx(), "C:\\Tools\\none.exe", "none", child_).error(),
            "The system cannot find the file specified. (os error 2)");
  m_.add_fault({sim::Call::CredDelete, "", sys::err::access_denied});
  EXPECT_EQ(change::delete_credential(r.ctx(), {u"MicrosoftOffice16_Data:a", sys::cred::type_generic}).error(),
            "Access is denied. (0x80070005)");
  m_.set_wmi_available(false);
  EXPECT_EQ(change::uninstall_product_key(r.ctx(), "SoftwareLicensingProduct.ID=\"k1\"").error(),
            "The RPC server is unavailable. (0x800706BA)");
}

// What the engine's files other than the door may not hold: the routines
// and primitives that change the machine, the journal's own writers and the
// failure separator. (Comments are not looked at.)
TEST(ChangeDoor, StepsChangeTheMachineOnlyThroughTheDoor) {
  const std::regex changing(
      R"((^|[^:\w])(delete_key_tree|delete_value|remove_dir_tree|delete_file|take_ownership_tree|kill_process|)"
      R"(run_system_tool|start_explorer|set_text_value)\s*\()"
      R"(|sys::(reg_delete_\w+|reg_set_\w+|set_file_\w+|delete_file\w*|remove_directory|terminate_process|)"
      R"(create_process\b|start_program_with_window|adjust_token_privilege|wbem_exec_method|cred_delete|)"
      R"(shell_change_notify|create_file_for_writing|write_file)\b)");
  const std::regex journal(R"(\bpush_item\s*\(|add_removed_bytes\s*\()");
  const std::string folder = std::string(ZV_SOURCE_DIR) + "/src/engine";
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("change.")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string code = line.substr(0, line.find("//"));
      const std::string where = name + ":" + std::to_string(number) + ": " + line;
      EXPECT_FALSE(std::regex_search(code, changing)) << where;
      if (!name.starts_with("run.")) {
        EXPECT_FALSE(std::regex_search(code, journal)) << where;
      }
      // The report's heading line has a dash of its own.
      if (name != "report.cpp") {
        EXPECT_EQ(code.find(" \u2014 "), std::string::npos) << where;
      }
    }
  }
  EXPECT_GT(files, 20u);
}

}  // namespace
}  // namespace zv
