// Step 7 on the simulated machine: which verbs count as Office's, which
// classes go whole and which lose only Office's commands, the extension keys
// and Explorer choices that point at classes that are gone, and the shell's
// notice at the end of a live run. Every case looks at the machine afterwards,
// not only at the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_associations.h"
#include "engine_fixture.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/registry.h"
#include "os/sys.h"
#include "os/sys_registry.h"
#include "scenario.h"
#include "text/language.h"
#include "text/lower.h"

namespace zv {
namespace {


constexpr const char* kClasses = "SOFTWARE\\Classes";
constexpr const char* kFileExts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
constexpr const char* kO16 = "C:\\Program Files\\Microsoft Office\\root\\Office16";
constexpr const char* kIe4uinit = "C:\\Windows\\System32\\ie4uinit.exe";

std::string word() { return std::string("\"") + kO16 + "\\WINWORD.EXE\" /n \"%1\""; }
std::string excel() { return std::string("\"") + kO16 + "\\EXCEL.EXE\" \"%1\""; }
const std::string kAcme = "\"C:\\Program Files\\Acme Viewer\\acmeview.exe\" \"%1\"";

std::string cls(const std::string& name) { return std::string(kClasses) + "\\" + name; }
std::string ext(const std::string& name) { return std::string(kFileExts) + "\\" + name; }

ReportItem file_type(std::string text) { return normal("file type", std::move(text)); }
ReportItem command(std::string text) { return normal("command", std::move(text)); }
ReportItem extension(std::string text) { return normal("extension", std::move(text)); }
ReportItem user_choice(std::string text) { return normal("user choice", std::move(text)); }

class AssociationsTest : public EngineTest {
 protected:
  AssociationsTest() {
    machine_.system_root = "C:\\Windows";
    m_.add_program(kIe4uinit, {});
  }

  std::vector<ReportItem> run(ProductFamily target = ProductFamily::Everything, bool dry_run = false) {
    const StepItems items = step(remove_file_associations, {.target = target, .dry_run = dry_run});
    EXPECT_EQ(items.removed_bytes, 0u);
    return items.items;
  }

  // A verb of a class (or any key below Classes) with its command text.
  void verb(sim::Root root, const std::string& key, const std::string& name, const std::string& command_text) {
    m_.set_string(root, cls(key) + "\\shell\\" + name + "\\command", "", command_text);
  }
  void lverb(const std::string& key, const std::string& name, const std::string& text) {
    verb(sim::Root::LocalMachine, key, name, text);
  }
  void uverb(const std::string& key, const std::string& name, const std::string& text) {
    verb(sim::Root::CurrentUser, key, name, text);
  }
  bool lkey(const std::string& path) const { return m_.key_exists(sim::Root::LocalMachine, path); }
  bool ukey(const std::string& path) const { return m_.key_exists(sim::Root::CurrentUser, path); }
  bool lvalue(const std::string& path, const char* name) const {
    return m_.value_exists(sim::Root::LocalMachine, path, name);
  }
  bool uvalue(const std::string& path, const char* name) const {
    return m_.value_exists(sim::Root::CurrentUser, path, name);
  }
  std::optional<std::string> utext(const std::string& path, const char* name) const {
    auto data = m_.value_data(sim::Root::CurrentUser, path, name);
    if (!data) return std::nullopt;
    return registry_data_to_text(sys::reg::sz, data->data(), data->size());
  }
  size_t ie4uinit_runs() const {
    size_t runs = 0;
    for (const auto& child : m_.children()) {
      if (equal_ascii_ci(child.program, machine_.system_root + "\\System32\\ie4uinit.exe") &&
          child.command_line.ends_with(" -show")) {
        ++runs;
      }
    }
    return runs;
  }
};

// ---- Verb classification ------------------------------------------------------------

TEST_F(AssociationsTest, VerbsAreOfficeByTheirCommandTheTargetAndTheProgramFile) {
  struct Case {
    const char* what;
    std::string command;
    ProductFamily target;
    bool dry_run;
    bool installed;    // the survey has a record of the target family
    bool file_exists;  // the command's program file is on disk
    bool office;
  };
  const std::string word_path = std::string(kO16) + "\\WINWORD.EXE";
  const std::string visio = std::string("\"") + kO16 + "\\VISIO.EXE\" /dde";
  const std::string guid_msiexec = "C:\\Windows\\System32\\msiexec.exe /i {90160000-0011-0000-0000-0000000FF1CE}";
  const std::string addin = std::string("\"") + kO16 + "\\ADDINS\\Contoso\\report.exe\" \"%1\"";
  const std::vector<Case> cases = {
      {"Office folder", word(), ProductFamily::Everything, false, false, true, true},
      {"versioned Office folder", "\"C:\\Program Files\\Microsoft Office 15\\root\\Office15\\EXCEL.EXE\" \"%1\"",
       ProductFamily::Everything, false, false, true, true},
      {"Click-to-Run folder", "\"C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeC2RClient.exe\"",
       ProductFamily::Everything, false, false, true, true},
      {"Office GUID", guid_msiexec, ProductFamily::Everything, false, false, true, true},
      {"8.3 names", "C:\\PROGRA~1\\MICROS~1\\Office16\\WINWORD.EXE \"%1\"", ProductFamily::Everything, false, false,
       true, false},
      {"another vendor's Microsoft Office Tools",
       "\"C:\\Program Files\\Microsoft Office Tools\\Fabrikam\\templates.exe\" \"%1\"", ProductFamily::Everything,
       false, false, true, false},
      {"other program", kAcme, ProductFamily::Everything, false, false, true, false},
      {"another program in Office's folder, Everything", addin, ProductFamily::Everything, false, false, true, true},
      {"another program in Office's folder, Office", addin, ProductFamily::Office, false, false, false, false},
      {"Word gone after its uninstaller", word(), ProductFamily::Office, false, true, false, true},
      {"Word still on disk after its uninstaller", word(), ProductFamily::Office, false, true, true, false},
      {"dry run of an installed Word", word(), ProductFamily::Office, true, true, true, true},
      {"dry run, Word not installed but on disk", word(), ProductFamily::Office, true, false, true, false},
      {"dry run, Word not installed and gone", word(), ProductFamily::Office, true, false, false, true},
      {"GUID through msiexec, one family", guid_msiexec, ProductFamily::Office, false, false, false, false},
      {"no program in the command", "rundll32 \"C:\\Program Files\\Microsoft Office\\x.dll\"", ProductFamily::Office,
       false, false, false, false},
      {"unexpanded variable", "\"%ProgramFiles%\\Microsoft Office\\root\\Office16\\WINWORD.EXE\" \"%1\"",
       ProductFamily::Office, false, true, true, true},
      {"Visio gone, Visio run", visio, ProductFamily::Visio, false, true, false, true},
      {"Visio still there, Visio run", visio, ProductFamily::Visio, false, true, true, false},
      {"Word command, Visio run", word(), ProductFamily::Visio, false, true, false, false},
  };
  for (const Case& c : cases) {
    sim::Machine m;
    sim::SimInstall install(m);
    m.add_program(kIe4uinit, {});
    if (c.file_exists) {
      m.add_file(word_path, 100);
      m.add_file(std::string(kO16) + "\\VISIO.EXE", 100);
    }
    m.set_string(sim::Root::LocalMachine, cls("Case.Class") + "\\shell\\go\\command", "", c.command);
    SurveyResult survey;
    if (c.installed) survey.records[family_index(c.target)] = ProductRecord{};
    testing::EngineRun r(machine_, survey, {.target = c.target, .dry_run = c.dry_run});

    const VerbSplit split = split_progid_verbs(r.ctx(), HiveSlot::Machine, cls("Case.Class"));
    EXPECT_EQ(split.office_verbs, c.office ? std::vector<std::string>{"go"} : std::vector<std::string>{}) << c.what;
    EXPECT_EQ(split.other_verbs, c.office ? std::vector<std::string>{} : std::vector<std::string>{"go"}) << c.what;

    const std::vector<ReportItem> expected =
        c.office ? std::vector<ReportItem>{file_type("Case.Class")} : std::vector<ReportItem>{};
    EXPECT_EQ(r.step(remove_file_associations).items, expected) << c.what;
    EXPECT_EQ(r.result, std::nullopt) << c.what;
    EXPECT_EQ(m.key_exists(sim::Root::LocalMachine, cls("Case.Class")), c.dry_run || !c.office) << c.what;
    if (c.dry_run) {
      EXPECT_TRUE(m.changes().empty()) << c.what;
    }
  }
}

// ---- Whole keys and verb by verb -------------------------------------------------------

TEST_F(AssociationsTest, ClassesGoWholeOrLoseOnlyOfficeCommands) {
  struct Verb {
    const char* name;
    std::string command;  // empty: a "command" key without a default value
  };
  struct Case {
    const char* name;
    std::vector<Verb> verbs;
    bool url_protocol;
    bool whole;                       // the class key goes
    std::vector<const char*> removed;  // otherwise: the verbs that go
  };
  const std::string paint = "\"%SystemRoot%\\System32\\mspaint.exe\" \"%1\"";
  const std::string onenote = std::string("\"") + kO16 + "\\ONENOTE.EXE\" /hyperlink \"%1\"";
  const std::vector<Case> cases = {
      {"Word.Document.12", {{"open", word()}, {"print", word()}}, false, true, {}},
      {"txtfile", {{"open", "%SystemRoot%\\system32\\NOTEPAD.EXE %1"}, {"OpenInWord", word()}}, false, false,
       {"OpenInWord"}},
      {"XMLFILE", {{"open", word()}}, false, false, {"open"}},  // protected in any letter case
      {"txtfile2", {{"open", word()}}, false, true, {}},        // the whole name is compared
      {"Paint.Picture", {{"edit", word()}, {"open", paint}}, false, false, {"edit"}},
      {"Excel.CSV", {{"Open", excel()}, {"Preview", ""}}, false, true, {}},
      {"Word.Document.8", {{"Open", word()}, {"OpenWithAcme", kAcme}}, false, false, {"Open"}},
      {"ms-word", {{"open", word()}}, true, true, {}},
      {"onenote-cmd", {{"open", onenote}}, true, true, {}},
      {"mailto", {{"open", word()}}, true, false, {"open"}},
      {"ms-excel", {{"open", excel()}, {"view", kAcme}}, true, false, {"open"}},
      {"Acme.Document.5", {{"open", kAcme}}, false, false, {}},
  };
  std::vector<ReportItem> expected;
  for (const Case& c : cases) {
    for (const Verb& v : c.verbs) {
      if (v.command.empty()) {
        m_.create_key(sim::Root::LocalMachine, cls(c.name) + "\\shell\\" + v.name + "\\command");
      } else {
        lverb(c.name, v.name, v.command);
      }
    }
    if (c.url_protocol) m_.set_string(sim::Root::LocalMachine, cls(c.name), "URL Protocol", "");
    if (c.whole) expected.push_back(file_type(c.name));
    for (const char* v : c.removed) expected.push_back(command(std::string(c.name) + "\\" + v));
  }
  // Never looked at by the class pass, whatever their commands.
  lverb("{00020906-0000-0000-C000-000000000046}", "Open", word());
  lverb(".docx", "open", word());

  std::vector<ReportItem> items = run();
  std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.text < b.text; });
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.text < b.text; });
  EXPECT_EQ(items, expected);

  for (const Case& c : cases) {
    EXPECT_EQ(lkey(cls(c.name)), !c.whole) << c.name;
    if (c.whole) continue;
    for (const Verb& v : c.verbs) {
      const bool gone = std::any_of(c.removed.begin(), c.removed.end(), [&](const char* r) { return std::string(r) == v.name; });
      EXPECT_EQ(lkey(cls(c.name) + "\\shell\\" + v.name), !gone) << c.name << "\\" << v.name;
    }
  }
  EXPECT_TRUE(lkey(cls("{00020906-0000-0000-C000-000000000046}") + "\\shell\\Open"));
  EXPECT_TRUE(lkey(cls(".docx") + "\\shell\\open"));
}

TEST_F(AssociationsTest, ApplicationsChildrenGoWholeAndSystemFileAssociationsLoseOnlyTheirVerbs) {
  lverb("Applications\\WINWORD.EXE", "open", word());
  lverb("Applications\\WINWORD.EXE", "edit", word());
  lverb("Applications\\EXCEL.EXE", "open", excel());
  lverb("Applications\\EXCEL.EXE", "OpenWithAcme", kAcme);
  lverb("Applications\\notepad++.exe", "open", "\"C:\\Program Files\\Notepad++\\notepad++.exe\" \"%1\"");
  lverb("SystemFileAssociations\\.docx", "PrintTo", word());
  lverb("SystemFileAssociations\\image", "edit", "mspaint.exe \"%1\"");
  uverb("SystemFileAssociations\\.xlsx", "PrintTo", excel());
  uverb("Word.Document.12", "Open", word());
  lverb("Word.Document.12", "Open", word());

  const std::vector<ReportItem> expected = {
      file_type("Word.Document.12"),
      command("Applications\\EXCEL.EXE\\open"),
      normal("Open with", "WINWORD.EXE"),
      command("SystemFileAssociations\\.docx\\PrintTo"),
      file_type("Word.Document.12"),
      command("SystemFileAssociations\\.xlsx\\PrintTo"),
  };
  EXPECT_EQ(run(), expected);  // Machine before User; classes, then Applications, then the rest
  EXPECT_FALSE(lkey(cls("Applications\\WINWORD.EXE")));
  EXPECT_TRUE(lkey(cls("Applications\\EXCEL.EXE\\shell\\OpenWithAcme")));
  EXPECT_FALSE(lkey(cls("Applications\\EXCEL.EXE\\shell\\open")));
  EXPECT_TRUE(lkey(cls("Applications\\notepad++.exe\\shell\\open")));
  EXPECT_TRUE(lkey(cls("SystemFileAssociations\\.docx")));
  EXPECT_FALSE(lkey(cls("SystemFileAssociations\\.docx\\shell\\PrintTo")));
  EXPECT_TRUE(lkey(cls("SystemFileAssociations\\image\\shell\\edit")));
  EXPECT_TRUE(ukey(cls("SystemFileAssociations\\.xlsx")));
  EXPECT_FALSE(ukey(cls("SystemFileAssociations\\.xlsx\\shell\\PrintTo")));
}

TEST_F(AssociationsTest, AFailedWholeDeletionIsReportedAndKeepsItsReferences) {
  lverb("Word.Document.12", "open", word());
  lverb("Excel.Sheet.12", "open", excel());
  lverb("txtfile", "OpenInWord", word());
  m_.set_string(sim::Root::LocalMachine, cls(".docx"), "", "Word.Document.12");
  m_.set_string(sim::Root::LocalMachine, cls(".xlsx"), "", "Excel.Sheet.12");
  m_.add_fault({sim::Call::RegDeleteTree, "HKLM\\SOFTWARE\\Classes\\Word.Document.12", sys::err::access_denied});
  m_.add_fault({sim::Call::RegDeleteKey, "HKLM\\SOFTWARE\\Classes\\Word.Document.12", sys::err::access_denied});
  m_.add_fault({sim::Call::RegDeleteTree, "HKLM\\SOFTWARE\\Classes\\txtfile\\shell\\OpenInWord", sys::err::access_denied});

  const std::string reason = os_error_text(sys::err::access_denied);
  const std::vector<ReportItem> expected = {
      file_type("Excel.Sheet.12"),
      failed("command", "txtfile\\OpenInWord — " + reason),
      failed("file type", "Word.Document.12 — " + reason),
      extension("HKLM\\.xlsx"),
  };
  EXPECT_EQ(run(), expected);
  EXPECT_TRUE(lkey(cls("Word.Document.12") + "\\shell\\open"));  // no fall-back to its verbs
  EXPECT_TRUE(lvalue(cls(".docx"), ""));                        // its class still stands
  EXPECT_FALSE(lvalue(cls(".xlsx"), ""));
}

// ---- Dangling references, both hives ----------------------------------------------------

// A class taken from one hive leaves the references to its name dangling only
// when no class of that name stands in the other hive.
TEST_F(AssociationsTest, AReferenceDanglesOnlyWhenNoClassOfThatNameRemainsInEitherHive) {
  enum class Kind { None, OfficeOnly, Shared, NoVerbs };
  struct Case {
    const char* progid;
    Kind machine;
    Kind user;
    bool dangling;
  };
  const std::vector<Case> cases = {
      {"Word.Document.12", Kind::OfficeOnly, Kind::None, true},
      {"Excel.Sheet.12", Kind::OfficeOnly, Kind::OfficeOnly, true},
      {"PowerPoint.Show.12", Kind::OfficeOnly, Kind::Shared, false},
      {"Visio.Drawing.15", Kind::NoVerbs, Kind::OfficeOnly, false},
      {"Word.Document.8", Kind::None, Kind::None, true},  // named like Office's, nowhere
      {"Word.RTF.8", Kind::None, Kind::Shared, false},
      {"Acme.OfficeDoc.1", Kind::None, Kind::None, false},  // no Office prefix, never removed
      {"Contoso.Sheet.2", Kind::OfficeOnly, Kind::None, true},  // removed by this step
  };
  auto build = [&](sim::Machine& m) {
    for (const Case& c : cases) {
      for (auto [root, kind] : {std::pair{sim::Root::LocalMachine, c.machine}, std::pair{sim::Root::CurrentUser, c.user}}) {
        const std::string key = cls(c.progid);
        if (kind == Kind::None) continue;
        if (kind == Kind::NoVerbs) m.set_string(root, key + "\\DefaultIcon", "", "icon.dll,1");
        if (kind == Kind::OfficeOnly || kind == Kind::Shared) m.set_string(root, key + "\\shell\\Open\\command", "", word());
        if (kind == Kind::Shared) m.set_string(root, key + "\\shell\\OpenWithAcme\\command", "", kAcme);
      }
      const std::string extension_key = cls(std::string(".e") + c.progid);
      m.set_string(sim::Root::CurrentUser, extension_key, "", c.progid);
    }
    m.add_program(kIe4uinit, {});
  };
  for (bool dry_run : {true, false}) {
    sim::Machine m;
    sim::SimInstall install(m);
    build(m);
    const std::vector<ReportItem> items = step(remove_file_associations, {.dry_run = dry_run}).items;
    for (const Case& c : cases) {
      const std::string text = std::string("HKCU\\.e") + c.progid;
      EXPECT_EQ(std::count(items.begin(), items.end(), extension(text)), c.dangling ? 1 : 0)
          << c.progid << (dry_run ? " (dry run)" : "");
      if (!dry_run) {
        EXPECT_EQ(m.value_exists(sim::Root::CurrentUser, cls(std::string(".e") + c.progid), ""), !c.dangling)
            << c.progid;
      }
    }
    if (dry_run) {
      EXPECT_TRUE(m.changes().empty());
    }
  }
}

TEST_F(AssociationsTest, RemovedProgIdsKeepTheHivesTheyGoFrom) {
  uverb("Excel.Sheet.12", "OpenWithAcme", kAcme);
  testing::EngineRun r = EngineTest::run({.dry_run = true});
  const EngineContext& ctx = r.ctx();
  RemovedProgIds removed;
  removed.add(HiveSlot::Machine, "Excel.Sheet.12");
  removed.add(HiveSlot::Machine, "Acme.Gone.1");
  EXPECT_TRUE(removed.contains("excel.sheet.12"));
  EXPECT_TRUE(removed.removed_from("excel.sheet.12", HiveSlot::Machine));
  EXPECT_FALSE(removed.removed_from("excel.sheet.12", HiveSlot::User));
  EXPECT_FALSE(is_dangling_office_progid(removed, ctx, "Excel.Sheet.12"));  // the user's class stands
  EXPECT_TRUE(is_dangling_office_progid(removed, ctx, "ACME.GONE.1"));
  removed.add(HiveSlot::User, "EXCEL.SHEET.12");
  EXPECT_TRUE(is_dangling_office_progid(removed, ctx, "Excel.Sheet.12"));
}

TEST_F(AssociationsTest, OfficeNamedClassesDangleOnlyForTheirFamilies) {
  struct Case {
    const char* progid;
    std::vector<ProductFamily> dangling_for;
  };
  const std::vector<Case> cases = {
      {"Word.Document.8", {ProductFamily::Office, ProductFamily::Everything}},
      {"Outlook.File.msg.15", {ProductFamily::Office, ProductFamily::Everything}},
      {"MSPScan.Document", {ProductFamily::Office, ProductFamily::Everything}},
      {"Visio.Drawing.15", {ProductFamily::Visio, ProductFamily::Everything}},
      {"MSProject.Project.9", {ProductFamily::Project, ProductFamily::Everything}},
      {"Word", {}},
      {"WordPad.Document.1", {}},
  };
  RemovedProgIds none;
  for (ProductFamily target : {ProductFamily::Office, ProductFamily::Visio, ProductFamily::Project, ProductFamily::Everything}) {
    testing::EngineRun r = EngineTest::run({.target = target});
    for (const Case& c : cases) {
      const bool expected = std::count(c.dangling_for.begin(), c.dangling_for.end(), target) == 1;
      EXPECT_EQ(is_dangling_office_progid(none, r.ctx(), c.progid), expected) << c.progid << " " << static_cast<int>(target);
    }
  }
  m_.create_key(sim::Root::CurrentUser, cls("Word.Document.8"));  // a class of that name stands
  EXPECT_FALSE(is_dangling_office_progid(none, EngineTest::run().ctx(), "Word.Document.8"));
}

// ---- Extension pass ----------------------------------------------------------------------

TEST_F(AssociationsTest, AnExtensionLosesItsDanglingDefaultSubkeyAndValuesInThatOrder) {
  lverb("Word.Document.12", "open", word());
  m_.set_string(sim::Root::LocalMachine, cls(".docx"), "", "Word.Document.12");
  m_.set_string(sim::Root::LocalMachine, cls(".docx"), "Content Type", "application/vnd.openxmlformats");
  m_.set_string(sim::Root::LocalMachine, cls(".docx") + "\\Word.Document.12\\ShellNew", "NullFile", "");
  m_.set_string(sim::Root::LocalMachine, cls(".docx") + "\\PersistentHandler", "", "{D3B41FA1}");
  m_.set_value(sim::Root::LocalMachine, cls(".docx") + "\\OpenWithProgids", "Word.Document.12", sys::reg::none, {});
  m_.set_value(sim::Root::LocalMachine, cls(".docx") + "\\OpenWithProgids", "Acme.Document.5", sys::reg::none, {});
  m_.set_value(sim::Root::CurrentUser, cls(".docx") + "\\OpenWithProgids", "Word.Document.12", sys::reg::none, {});

  EXPECT_EQ(run(), (std::vector<ReportItem>{file_type("Word.Document.12"), extension("HKLM\\.docx"),
                                            extension("HKCU\\.docx")}));
  const std::vector<std::string> expected_log = {
      "RegDeleteTree HKLM\\SOFTWARE\\Classes\\Word.Document.12",
      "RegDeleteValue HKLM\\SOFTWARE\\Classes\\.docx\\",
      "RegDeleteTree HKLM\\SOFTWARE\\Classes\\.docx\\Word.Document.12",
      "RegDeleteValue HKLM\\SOFTWARE\\Classes\\.docx\\OpenWithProgids\\Word.Document.12",
      "RegDeleteValue HKCU\\SOFTWARE\\Classes\\.docx\\OpenWithProgids\\Word.Document.12",
      "ChangeNotify 0x08000000",
      "CreateProcess " + std::string(kIe4uinit),
  };
  EXPECT_EQ(changes(), expected_log);
  EXPECT_TRUE(lvalue(cls(".docx"), "Content Type"));
  EXPECT_TRUE(lkey(cls(".docx") + "\\PersistentHandler"));
  EXPECT_TRUE(lvalue(cls(".docx") + "\\OpenWithProgids", "Acme.Document.5"));
}

TEST_F(AssociationsTest, TheFirstFailingDeletionOfAnExtensionStopsItsOthers) {
  uverb("Excel.Sheet.12", "open", excel());
  m_.set_string(sim::Root::CurrentUser, cls(".xlsx"), "", "Excel.Sheet.12");
  m_.set_string(sim::Root::CurrentUser, cls(".xlsx") + "\\Excel.Sheet.12\\ShellNew", "FileName", "excel12.xlsx");
  m_.set_value(sim::Root::CurrentUser, cls(".xlsx") + "\\OpenWithProgids", "Excel.Sheet.12", sys::reg::none, {});
  m_.set_string(sim::Root::CurrentUser, cls(".xls"), "", "Excel.Sheet.8");  // a later extension goes on
  const std::string subkey = "HKCU\\SOFTWARE\\Classes\\.xlsx\\Excel.Sheet.12";
  m_.add_fault({sim::Call::RegDeleteTree, subkey, sys::err::access_denied});
  m_.add_fault({sim::Call::RegDeleteKey, subkey, sys::err::access_denied});

  EXPECT_EQ(run(), (std::vector<ReportItem>{file_type("Excel.Sheet.12"), extension("HKCU\\.xls"),
                                            failed("extension", "HKCU\\.xlsx — " + os_error_text(sys::err::access_denied))}));
  EXPECT_FALSE(uvalue(cls(".xlsx"), ""));
  EXPECT_TRUE(ukey(cls(".xlsx") + "\\Excel.Sheet.12\\ShellNew"));
  EXPECT_TRUE(uvalue(cls(".xlsx") + "\\OpenWithProgids", "Excel.Sheet.12"));
  EXPECT_FALSE(uvalue(cls(".xls"), ""));
}

// ---- Explorer pass -----------------------------------------------------------------------

TEST_F(AssociationsTest, ChoicesGoWhenTheyNameAGoneClassOrAnOfficeProgram) {
  struct Case {
    const char* ext;
    const char* progid;
    bool in_subkey;  // "UserChoiceLatest\ProgId\ProgId"
    bool goes;
  };
  const std::vector<Case> cases = {
      {".c1", "Applications\\WINWORD.EXE", false, true},
      {".c2", "Applications\\winword", false, false},  // neither a folder nor ".exe"
      {".c3", "applications\\WINWORD.EXE", false, false},  // the prefix is case-sensitive
      {".c4", "Applications\\C:\\Office\\excel.exe", false, true},
      {".c5", "Word.Document.12", false, true},  // removed by this run
      {".c6", "PowerPoint.Show.12", true, true},
      {".c7", "Applications\\notepad++.exe", false, false},
      {".c8", "Acme.Document.5", false, false},
  };
  lverb("Word.Document.12", "open", word());
  for (const Case& c : cases) {
    const std::string choice = ext(c.ext) + (c.in_subkey ? "\\UserChoiceLatest" : "\\UserChoice");
    m_.set_string(sim::Root::CurrentUser, choice, "Hash", "abc=");
    m_.set_string(sim::Root::CurrentUser, c.in_subkey ? choice + "\\ProgId" : choice, "ProgId", c.progid);
  }
  std::vector<ReportItem> expected = {file_type("Word.Document.12")};
  for (const Case& c : cases) {
    if (c.goes) expected.push_back(user_choice(c.ext));
  }
  EXPECT_EQ(run(), expected);
  for (const Case& c : cases) {
    EXPECT_EQ(ukey(ext(c.ext) + (c.in_subkey ? "\\UserChoiceLatest" : "\\UserChoice")), !c.goes) << c.progid;
    EXPECT_TRUE(ukey(ext(c.ext))) << c.ext;
  }
}

TEST_F(AssociationsTest, BothChoiceKeysFailingNameTheLastFailure) {
  for (const char* choice : {"UserChoice", "UserChoiceLatest"}) {
    m_.set_string(sim::Root::CurrentUser, ext(".docx") + "\\" + choice, "ProgId", "Word.Document.8");
    const std::string subject = "HKCU\\" + ext(".docx") + "\\" + choice;
    m_.add_fault({sim::Call::RegDeleteTree, subject, sys::err::access_denied});
    m_.add_fault({sim::Call::RegDeleteKey, subject, sys::err::access_denied});
  }
  m_.set_value(sim::Root::CurrentUser, ext(".docx") + "\\OpenWithProgids", "Word.Document.8", sys::reg::none, {});
  EXPECT_EQ(run(), (std::vector<ReportItem>{
                       failed("user choice", ".docx — UserChoiceLatest: " + os_error_text(sys::err::access_denied))}));
  EXPECT_FALSE(uvalue(ext(".docx") + "\\OpenWithProgids", "Word.Document.8"));  // the rest still goes
}

TEST_F(AssociationsTest, OpenWithListsLoseOfficeProgramsAndTheirLetters) {
  struct Value {
    const char* name;
    const char* data;
  };
  struct Case {
    const char* ext;
    std::vector<Value> values;
    const char* choice;              // a UserChoice ProgId, or null
    std::optional<std::string> mru;  // "MRUList" afterwards (absent: none)
    std::vector<const char*> gone;
    bool touched;
  };
  const std::vector<Case> cases = {
      {".a", {{"a", "WINWORD.EXE"}, {"b", "notepad.exe"}, {"MRUList", "ab"}}, nullptr, "b", {"a"}, true},
      {".b", {{"a", "EXCEL.EXE"}, {"b", "C:\\x\\winword.exe"}, {"MRUList", "bab"}}, nullptr, "", {"a", "b"}, true},
      {".c", {{"ab", "WINWORD.EXE"}, {"MRUList", "ab"}}, nullptr, "ab", {"ab"}, true},  // two letters: kept
      {".d", {{"a", "notepad.exe"}, {"MRUList", "a"}}, "Applications\\WINWORD.EXE", "a", {}, true},
      {".e", {{"a", "notepad.exe"}}, "Applications\\WINWORD.EXE", std::nullopt, {}, true},
      {".f", {{"a", "winword"}, {"MRUList", "WINWORD.EXE"}}, nullptr, "WINWORD.EXE", {}, false},
      {".g", {{"A", "WINWORD.EXE"}, {"MRUList", "aA"}}, nullptr, "a", {"A"}, true},  // letters case-sensitive
  };
  for (const Case& c : cases) {
    for (const Value& v : c.values) m_.set_string(sim::Root::CurrentUser, ext(c.ext) + "\\OpenWithList", v.name, v.data);
    if (c.choice) m_.set_string(sim::Root::CurrentUser, ext(c.ext) + "\\UserChoice", "ProgId", c.choice);
  }
  std::vector<ReportItem> expected;
  for (const Case& c : cases) {
    if (c.touched) expected.push_back(user_choice(c.ext));
  }
  EXPECT_EQ(run(), expected);
  for (const Case& c : cases) {
    const std::string list = ext(c.ext) + "\\OpenWithList";
    EXPECT_EQ(utext(list, "MRUList"), c.mru) << c.ext;
    for (const Value& v : c.values) {
      if (std::string(v.name) == "MRUList") continue;
      const bool gone = std::count_if(c.gone.begin(), c.gone.end(), [&](const char* g) { return std::string(g) == v.name; });
      EXPECT_EQ(uvalue(list, v.name), !gone) << c.ext << " " << v.name;
    }
    const std::string write = "RegSetValue HKCU\\" + list + "\\MRUList";
    const bool written = std::count(changes().begin(), changes().end(), write) == 1;
    EXPECT_EQ(written, c.touched && c.mru.has_value()) << c.ext;  // also when unchanged
  }
}

// ---- End of the step and dry runs ---------------------------------------------------------

TEST_F(AssociationsTest, ALiveRunTellsTheShellEvenWhenItFoundNothing) {
  EXPECT_TRUE(run().empty());
  EXPECT_EQ(m_.association_notices(), 1u);
  EXPECT_EQ(ie4uinit_runs(), 1u);
  EXPECT_EQ(changes(), (std::vector<std::string>{"ChangeNotify 0x08000000", "CreateProcess " + std::string(kIe4uinit)}));
}

TEST_F(AssociationsTest, LabelsFollowTheLanguage) {
  set_language(Language::Ukrainian);
  lverb("Word.Document.12", "open", word());
  lverb("txtfile", "OpenInWord", word());
  lverb("Applications\\WINWORD.EXE", "open", word());
  m_.set_string(sim::Root::LocalMachine, cls(".docx"), "", "Word.Document.12");
  m_.set_string(sim::Root::CurrentUser, ext(".docx") + "\\UserChoice", "ProgId", "Word.Document.12");
  const std::vector<ReportItem> expected = {
      normal("команда", "txtfile\\OpenInWord"),  normal("тип файлу", "Word.Document.12"),
      normal("«Відкрити за допомогою»", "WINWORD.EXE"), normal("розширення", "HKLM\\.docx"),
      normal("вибір користувача", ".docx"),
  };
  EXPECT_EQ(run(ProductFamily::Everything, true), expected);
}

// ---- Scenario machines ----------------------------------------------------------------------

class AssociationsScenario : public AssociationsTest {
 protected:
  void load(const char* name) {
    testing::load_scenario(m_, name);
    m_.add_program("C:\\windows\\system32\\ie4uinit.exe", {});
    use_machine_context();
    survey_ = survey_products(machine_);
    m_.clear_changes();
  }
};

const std::vector<ReportItem>& associations_items() {
  static const std::vector<ReportItem> items = {
      // Machine classes, then Applications, then SystemFileAssociations.
      file_type("Contoso.Report.1"), file_type("Excel.CSV"), file_type("Excel.Sheet.12"), command("mailto\\open"),
      file_type("ms-word"), file_type("PowerPoint.Show.12"), command("rtffile\\open"),
      command("txtfile\\OpenInWord"), file_type("Visio.Drawing.15"), file_type("Word.Document.12"),
      command("Word.Document.8\\Open"), command("Applications\\EXCEL.EXE\\open"), normal("Open with", "WINWORD.EXE"),
      command("SystemFileAssociations\\.csv\\OpenInExcel"), command("SystemFileAssociations\\.docx\\PrintTo"),
      // User classes.
      command("Excel.Sheet.12\\Open"), file_type("onenote-cmd"), file_type("Word.Document.12"),
      command("SystemFileAssociations\\.xlsx\\PrintTo"),
      // Extensions, Machine then User.
      extension("HKLM\\.csv"), extension("HKLM\\.docx"), extension("HKLM\\.pptx"), extension("HKLM\\.rpt"),
      extension("HKLM\\.rtf"), extension("HKLM\\.vsdx"), extension("HKCU\\.docx"), extension("HKCU\\.vsdx"),
      // Explorer.
      user_choice(".csv"), user_choice(".docx"), user_choice(".pptx"), user_choice(".xlsx"),
  };
  return items;
}

TEST_F(AssociationsScenario, EverythingLeavesOtherProgramsAndWindowsClassesInPlace) {
  load("associations");
  ASSERT_TRUE(survey_.record(ProductFamily::Office).has_value());
  ASSERT_TRUE(survey_.record(ProductFamily::Visio).has_value());
  EXPECT_EQ(survey_.record(ProductFamily::Office)->label, "365 Apps for enterprise");
  EXPECT_EQ(survey_.record(ProductFamily::Visio)->label, "Visio Professional 2016");
  EXPECT_FALSE(survey_.record(ProductFamily::Project).has_value());
  EXPECT_EQ(run(), associations_items());

  struct Expect {
    bool user;
    std::string key;
    bool exists;
  };
  const std::vector<Expect> keys = {
      {false, cls("Word.Document.12"), false},
      {false, cls("Excel.Sheet.12"), false},
      {false, cls("PowerPoint.Show.12"), false},
      {false, cls("Visio.Drawing.15"), false},
      {false, cls("Excel.CSV"), false},
      {false, cls("ms-word"), false},
      {false, cls("Contoso.Report.1"), false},
      {false, cls("Applications\\WINWORD.EXE"), false},
      {false, cls("Word.Document.8") + "\\shell\\OpenWithAcme", true},  // shared class: kept with its other verb
      {false, cls("Word.Document.8") + "\\DefaultIcon", true},
      {false, cls("Word.Document.8") + "\\shell\\Open", false},
      {false, cls("txtfile") + "\\shell\\open", true},  // Windows' own class
      {false, cls("txtfile") + "\\shell\\print", true},
      {false, cls("txtfile") + "\\shell\\OpenInWord", false},
      {false, cls("rtffile"), true},
      {false, cls("mailto"), true},
      {false, cls("mailto") + "\\shell\\open", false},
      {false, cls("Acme.Document.5") + "\\shell\\open", true},
      {false, cls("Northwind.Form.2") + "\\shell\\open", true},  // "Microsoft Office Tools" is another vendor's
      {false, cls("{00020906-0000-0000-C000-000000000046}") + "\\shell\\Open", true},
      {false, cls("Applications\\EXCEL.EXE") + "\\shell\\OpenWithAcme", true},
      {false, cls("Applications\\notepad++.exe"), true},
      {false, cls("SystemFileAssociations\\.csv"), true},
      {false, cls("SystemFileAssociations\\.docx") + "\\ShellEx\\PropertyHandler", true},
      {false, cls("SystemFileAssociations\\image") + "\\shell\\edit", true},
      {false, cls(".docx") + "\\Word.Document.12", false},
      {false, cls(".docx") + "\\PersistentHandler", true},
      {false, cls(".doc") + "\\Word.Document.8\\ShellNew", true},  // its class stands
      {false, cls(".xlsx") + "\\Excel.Sheet.12\\ShellNew", true},  // the user's class of that name stands
      {true, cls("Word.Document.12"), false},
      {true, cls("onenote-cmd"), false},
      {true, cls("Excel.Sheet.12") + "\\shell\\OpenWithAcme", true},
      {true, cls("Excel.Sheet.12") + "\\shell\\Open", false},
      {true, ext(".docx") + "\\UserChoice", false},
      {true, ext(".pptx") + "\\UserChoiceLatest", false},
      {true, ext(".csv") + "\\UserChoice", false},
      {true, ext(".xlsx") + "\\UserChoice", true},
      {true, ext(".txt") + "\\UserChoice", true},
  };
  for (const Expect& e : keys) EXPECT_EQ(e.user ? ukey(e.key) : lkey(e.key), e.exists) << e.key;

  struct Value {
    bool user;
    std::string key;
    const char* name;
    bool exists;
  };
  const std::vector<Value> values = {
      {false, cls(".docx"), "", false},
      {false, cls(".docx"), "Content Type", true},
      {false, cls(".docx") + "\\OpenWithProgids", "Word.Document.12", false},
      {false, cls(".doc"), "", true},
      {false, cls(".doc") + "\\OpenWithProgids", "Word.Document.8", true},
      {false, cls(".xlsx"), "", true},
      {false, cls(".xlsx") + "\\OpenWithProgids", "Excel.Sheet.12", true},
      {false, cls(".pptx"), "", false},
      {false, cls(".vsdx"), "", false},
      {false, cls(".csv"), "", false},
      {false, cls(".csv") + "\\OpenWithProgids", "Excel.CSV", false},
      {false, cls(".csv") + "\\OpenWithProgids", "csvfile", true},
      {false, cls(".rtf"), "", true},
      {false, cls(".rtf") + "\\OpenWithProgids", "Word.RTF.8", false},
      {false, cls(".rtf") + "\\OpenWithProgids", "rtffile", true},
      {false, cls(".txt"), "", true},
      {false, cls(".acv"), "", true},
      {false, cls(".nwf"), "", true},
      {false, cls(".rpt"), "", false},
      {true, cls(".docx") + "\\OpenWithProgids", "Word.Document.12", false},
      {true, cls(".xlsx") + "\\OpenWithProgids", "Excel.Sheet.12", true},
      {true, cls(".vsdx"), "", false},
      {true, ext(".docx") + "\\OpenWithProgids", "Word.Document.12", false},
      {true, ext(".docx") + "\\OpenWithProgids", "Acme.Document.5", true},
      {true, ext(".docx") + "\\OpenWithList", "a", false},
      {true, ext(".docx") + "\\OpenWithList", "b", true},
      {true, ext(".docx") + "\\OpenWithList", "c", true},
      {true, ext(".xlsx") + "\\OpenWithList", "a", false},
      {true, ext(".txt") + "\\OpenWithList", "b", true},
      {true, ext(".acv") + "\\OpenWithProgids", "Acme.Document.5", true},
  };
  for (const Value& v : values) {
    EXPECT_EQ(v.user ? uvalue(v.key, v.name) : lvalue(v.key, v.name), v.exists) << v.key << " " << v.name;
  }
  EXPECT_EQ(utext(ext(".docx") + "\\OpenWithList", "MRUList"), "cb");
  EXPECT_EQ(utext(ext(".xlsx") + "\\OpenWithList", "MRUList"), "");
  EXPECT_EQ(utext(ext(".csv") + "\\OpenWithList", "MRUList"), "a");
  EXPECT_EQ(utext(ext(".txt") + "\\OpenWithList", "MRUList"), "ba");
  EXPECT_EQ(m_.association_notices(), 1u);
  EXPECT_EQ(ie4uinit_runs(), 1u);
}

TEST_F(AssociationsScenario, ADryRunRecordsTheSameItemsAndTouchesNothing) {
  load("associations");
  EXPECT_EQ(run(ProductFamily::Everything, true), associations_items());
  EXPECT_TRUE(changes().empty());
  EXPECT_EQ(m_.association_notices(), 0u);
  EXPECT_EQ(ie4uinit_runs(), 0u);
  EXPECT_TRUE(m_.children().empty());
}

TEST_F(AssociationsScenario, ADryRunOfAnInstalledFamilyCountsItsProgramsAsGone) {
  load("associations");
  // Visio is installed: its class goes in a dry run although VISIO.EXE is on
  // disk; Office's classes are no Visio's.
  EXPECT_EQ(run(ProductFamily::Visio, true),
            (std::vector<ReportItem>{file_type("Visio.Drawing.15"), extension("HKLM\\.vsdx"), extension("HKCU\\.vsdx")}));
  EXPECT_TRUE(changes().empty());
  // Live, with VISIO.EXE still there (the uninstaller has not removed it),
  // the verb is another program's and nothing goes.
  EXPECT_TRUE(run(ProductFamily::Visio, false).empty());
  EXPECT_TRUE(lkey(cls("Visio.Drawing.15")));
}

TEST_F(AssociationsScenario, LookalikesKeepTheirClassesAndExtensions) {
  load("lookalikes");
  for (ProductFamily target : {ProductFamily::Everything, ProductFamily::Office}) {
    for (bool dry_run : {true, false}) {
      EXPECT_TRUE(run(target, dry_run).empty()) << static_cast<int>(target) << dry_run;
    }
  }
  EXPECT_TRUE(lkey(cls("Fabrikam.Template.4") + "\\shell\\open\\command"));
  EXPECT_TRUE(lvalue(cls(".ftpl"), ""));
  EXPECT_TRUE(lvalue(cls(".ftpl") + "\\OpenWithProgids", "Fabrikam.Template.4"));
  EXPECT_TRUE(lkey(cls("LibreOffice.WriterDocument.1") + "\\shell\\open"));
  EXPECT_TRUE(ukey(ext(".odt") + "\\UserChoice"));
  EXPECT_EQ(utext(ext(".docx") + "\\OpenWithList", "MRUList"), "ba");
  for (const std::string& line : changes()) {
    EXPECT_TRUE(line == "ChangeNotify 0x08000000" || line.starts_with("CreateProcess ")) << line;
  }
}

}  // namespace
}  // namespace zv
