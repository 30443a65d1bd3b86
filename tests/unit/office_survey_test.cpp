#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "office/entries.h"
#include "office/survey.h"
#include "os/sys_registry.h"
#include "scenario.h"
#include "sim_fixture.h"
#include "text/lower.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kNative = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kWow = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kC2rExe = "C:\\Program Files\\Common Files\\Microsoft Shared\\ClickToRun\\OfficeClickToRun.exe";
const std::string kOffice16 = "C:\\Program Files\\Microsoft Office\\root\\Office16";

std::vector<uint8_t> pe_header(uint16_t machine) {
  std::vector<uint8_t> bytes(0x88, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x80;
  bytes[0x84] = static_cast<uint8_t>(machine);
  bytes[0x85] = static_cast<uint8_t>(machine >> 8);
  return bytes;
}

class SurveyTest : public testing::SimTest {
 protected:
  SurveyTest() { testing::windows_base(m_); }

  // An entry published by Microsoft, unless another (or no) publisher is given.
  void add_entry(std::string root, const std::string& subkey, const std::string& display, const std::string& uninstall,
                 const std::string& location = "", const std::string& publisher = "Microsoft Corporation") {
    const std::string key = root + subkey;
    if (!display.empty()) m_.set_string(Root::LocalMachine, key, "DisplayName", display);
    if (!publisher.empty()) m_.set_string(Root::LocalMachine, key, "Publisher", publisher);
    m_.set_string(Root::LocalMachine, key, "DisplayVersion", "16.0.17928.20156");
    m_.set_string(Root::LocalMachine, key, "UninstallString", uninstall);
    if (!location.empty()) m_.set_string(Root::LocalMachine, key, "InstallLocation", location);
  }
  void add_c2r(const std::string& product, const std::string& culture, const std::string& display) {
    m_.add_file(kC2rExe, 9000000);
    add_entry(kNative, product + " - " + culture, display,
              "\"" + kC2rExe + "\" scenario=install scenariosubtype=ARP sourcetype=None productstoremove=" +
                  product + ".16_" + culture + "_x-none culture=" + culture + " version.16=16.0",
              "C:\\Program Files\\Microsoft Office");
  }
  void add_program(const std::string& path, uint16_t machine = 0x8664) {
    m_.set_file_contents(path, pe_header(machine));
    m_.add_file(path, 2000000);
  }
  SurveyResult survey() { return survey_products(build_machine_context()); }
};

TEST_F(SurveyTest, ClickToRunLayoutIsFoundThroughRoot) {
  add_c2r("O365ProPlusRetail", "en-us", "Microsoft 365 Apps for enterprise - en-us");
  add_program(kOffice16 + "\\WINWORD.EXE");
  add_program(kOffice16 + "\\OUTLOOK.EXE");
  add_program(kOffice16 + "\\ONENOTEM.EXE");
  SurveyResult result = survey();
  ASSERT_TRUE(result.record(ProductFamily::Office));
  const ProductRecord& office = *result.record(ProductFamily::Office);
  EXPECT_EQ(office.label, "365 Apps for enterprise");
  EXPECT_EQ(office.version, "16.0.17928.20156");
  EXPECT_TRUE(office.click_to_run);
  EXPECT_EQ(office.bitness, 64);
  EXPECT_EQ(office.apps, (std::vector<std::string>{"Word", "Outlook"}));
  ASSERT_EQ(office.entries.size(), 1u);
  EXPECT_EQ(office.entries[0].subkey, "O365ProPlusRetail - en-us");
  EXPECT_FALSE(result.record(ProductFamily::Visio));
  EXPECT_FALSE(result.record(ProductFamily::Project));
  EXPECT_TRUE(changes().empty());
}

TEST_F(SurveyTest, WindowsInstallerLayoutAndBitnessFromTheFirstProgram) {
  const std::string msi = "C:\\Program Files (x86)\\Microsoft Office\\Office16";
  add_entry(kWow, "Office16.PROPLUS", "Microsoft Office Professional Plus 2016",
            "MsiExec.exe /X{90160000-0011-0000-0000-0000000FF1CE}");
  add_program(msi + "\\EXCEL.EXE", 0x014C);  // winword missing: excel decides
  add_program(msi + "\\POWERPNT.EXE", 0x8664);
  SurveyResult result = survey();
  ASSERT_TRUE(result.record(ProductFamily::Office));
  EXPECT_EQ(result.record(ProductFamily::Office)->bitness, 32);
  EXPECT_EQ(result.record(ProductFamily::Office)->apps, (std::vector<std::string>{"Excel", "PowerPoint"}));
  EXPECT_FALSE(result.record(ProductFamily::Office)->click_to_run);
  EXPECT_EQ(result.record(ProductFamily::Office)->label, "Office Professional Plus 2016");
}

TEST_F(SurveyTest, EntriesWithoutProgramsOnDiskAreNotInstalled) {
  add_c2r("O365ProPlusRetail", "en-us", "Microsoft 365 Apps for enterprise - en-us");
  // Installed to another drive with an empty InstallLocation: not found.
  add_entry(kNative, "VisioProRetail - en-us", "Microsoft Visio - en-us", "MsiExec.exe /X{X}");
  add_program("D:\\Office\\root\\Office16\\VISIO.EXE");
  SurveyResult result = survey();
  EXPECT_FALSE(result.record(ProductFamily::Office));
  EXPECT_FALSE(result.record(ProductFamily::Visio));
}

TEST_F(SurveyTest, InstallLocationHoldingTheProgramDirectly) {
  add_entry(kNative, "{90160000-0051-0000-0000-0000000FF1CE}", "Microsoft Visio Professional 2016",
            "MsiExec.exe /X{90160000-0051-0000-0000-0000000FF1CE}", "D:\\Apps\\Visio");
  add_program("D:\\Apps\\Visio\\VISIO.EXE");
  SurveyResult result = survey();
  ASSERT_TRUE(result.record(ProductFamily::Visio));
  EXPECT_EQ(result.record(ProductFamily::Visio)->apps, (std::vector<std::string>{"Visio"}));
}

TEST_F(SurveyTest, ChosenEntryFollowsTheClientCulture) {
  add_c2r("O365ProPlusRetail", "en-us", "Microsoft 365 Apps for enterprise - en-us");
  add_c2r("O365ProPlusRetail", "uk-ua", "Microsoft 365 Apps для підприємств - uk-ua");
  add_program(kOffice16 + "\\WINWORD.EXE");
  EXPECT_EQ(survey().record(ProductFamily::Office)->label, "365 Apps for enterprise");
  m_.set_string(Root::LocalMachine, "SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration", "ClientCulture", "UK-UA");
  SurveyResult result = survey();
  EXPECT_EQ(result.record(ProductFamily::Office)->label, "365 Apps для підприємств");
  EXPECT_EQ(result.record(ProductFamily::Office)->entries.size(), 2u);
}

TEST(ProductLabel, Table) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Microsoft Office Professional Plus 2016 - en-us", "Office Professional Plus 2016"},
      {"Microsoft 365 Apps for enterprise - uk-ua", "365 Apps for enterprise"},
      {"Microsoft Visio Professional 2019 - en-us", "Visio Professional 2019"},
      {"Microsoft Project - a", "Project - a"},
      {"Microsoft Office 2016 - Service Pack 1", "Office 2016 - Service Pack 1"},
      {"   ", ""},
      {"  Microsoft Word 2016 - x-none  ", "Word 2016"},
      {"microsoft Word", "microsoft Word"},
      {"Microsoft Office - abcdefghijkl", "Office - abcdefghijkl"},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(product_label(name), label) << name;
}

TEST_F(SurveyTest, BitnessOfOddHeaders) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t size;
    uint8_t bitness;
  };
  const std::vector<uint8_t> x86 = pe_header(0x014C);
  std::vector<uint8_t> far_offset(0x40, 0);
  far_offset[0x3C] = 0xFF;
  far_offset[0x3F] = 0x7F;  // points far beyond the end
  const std::vector<Case> cases = {
      {"x64", pe_header(0x8664), 4096, 64},
      {"arm64", pe_header(0xAA64), 4096, 64},
      {"x86", pe_header(0x014C), 4096, 32},
      {"50 bytes", std::vector<uint8_t>(50, 0), 50, 0},
      {"header cut after the offset", std::vector<uint8_t>(x86.begin(), x86.begin() + 0x85), 0x85, 0},
      {"offset past the end", far_offset, 0x40, 0},
      {"garbage", std::vector<uint8_t>(300, 0xFF), 300, 0},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("C:\\Bits\\") + c.name + ".exe";
    m_.set_file_contents(path, c.bytes);
    EXPECT_EQ(program_bitness(path), c.bitness) << c.name;
  }
  EXPECT_EQ(program_bitness("C:\\Bits\\missing.exe"), 0);
}

TEST_F(SurveyTest, EntryFlagsAndRejections) {
  m_.add_file(kC2rExe, 9000000);
  const std::string ok = "\"" + kC2rExe + "\" productstoremove=O365ProPlusRetail.16_en-us_x-none";
  add_entry(kNative, "A", "Microsoft Office Proofing Tools 2016 - English", "MsiExec.exe /X{A}");
  add_entry(kNative, "B", "Microsoft Office Web Components", "MsiExec.exe /X{B}");
  add_entry(kNative, "C", "Microsoft Office 365 MUI (Ukrainian)", "MsiExec.exe /X{C}");
  add_entry(kNative, "D", "Microsoft Office Click-to-Run Extensibility Component", "MsiExec.exe /X{D}");
  add_entry(kNative, "E", "Microsoft Office Standard", "\"C:\\Gone\\setup.exe\" /uninstall");
  add_entry(kNative, "F", "Microsoft Office Standard", ok);
  m_.set_dword(Root::LocalMachine, std::string(kNative) + "F", "SystemComponent", 1);
  add_entry(kNative, "G", "Microsoft Office Standard", ok);
  m_.set_value(Root::LocalMachine, std::string(kNative) + "G", "SystemComponent", sys::reg::dword_big_endian, {0, 0, 0, 1});
  add_entry(kNative, "H", "Microsoft Office Standard", ok);
  m_.set_string(Root::LocalMachine, std::string(kNative) + "H", "SystemComponent", "1");
  add_entry(kNative, "I", "Microsoft Office Standard", ok);
  m_.set_value(Root::LocalMachine, std::string(kNative) + "I", "SystemComponent", sys::reg::qword, {1, 0, 0, 0, 0, 0, 0, 0});
  add_entry(kNative, "J", "Microsoft Office Standard", "");
  m_.set_string(Root::CurrentUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\K", "DisplayName", "Microsoft Office Standard");
  m_.set_string(Root::CurrentUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\K", "UninstallString", ok);

  const MachineContext ctx = build_machine_context();
  const auto entries = list_uninstall_entries(ctx);
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_TRUE(entries[5].system_component);   // F: REG_DWORD 1
  EXPECT_TRUE(entries[6].system_component);   // G: big-endian 1
  EXPECT_FALSE(entries[7].system_component);  // H: text "1"
  EXPECT_FALSE(entries[8].system_component);  // I: QWORD 1
  EXPECT_EQ(entries[10].hive, HiveSlot::User);
  std::vector<std::string> accepted;
  for (const auto& e : accepted_entries(entries, ProductFamily::Office, ctx)) accepted.push_back(e.subkey);
  EXPECT_EQ(accepted, (std::vector<std::string>{"H", "I"}));
}

// The standard uninstall starts what accepted entries name: only Microsoft's
// own entries, and only programs that a command names by a drive path (or
// msiexec, always the system's own copy).
TEST_F(SurveyTest, OnlyMicrosoftsEntriesWithAbsoluteProgramsAreAccepted) {
  struct Case {
    const char* subkey;
    const char* display;
    std::string uninstall;
    std::string publisher;  // empty: none
    bool accepted;
  };
  const std::string vendor_uninstaller = "C:\\Program Files\\Contoso Office 9\\uninstall.exe";
  const std::string grammarly = "C:\\Program Files (x86)\\Grammarly\\Uninstall.exe";
  m_.add_file(kC2rExe, 9000000);
  m_.add_file(vendor_uninstaller, 90000);
  m_.add_file(grammarly, 90000);
  m_.add_file("C:\\windows\\system32\\cmd.exe", 300000);
  m_.add_file("C:\\windows\\system32\\Office\\setup.exe", 300000);
  // Started from an elevated prompt: relative paths would be found here.
  m_.set_current_directory("C:\\windows\\system32");
  const std::string c2r = "\"" + kC2rExe + "\" productstoremove=O365ProPlusRetail.16_en-us_x-none";
  const std::vector<Case> cases = {
      {"O365ProPlusRetail - en-us", "Microsoft 365 Apps for enterprise - en-us", c2r, "Microsoft Corporation", true},
      {"O365ProPlusRetail - de-de", "Microsoft 365 Apps for enterprise - de-de", c2r, "", true},  // key name
      {"Office16.PROPLUS", "Microsoft Office Professional Plus 2016", "MsiExec.exe /X{A}", "microsoft corp.", true},
      {"Office16.STANDARD", "Microsoft Office Standard 2016", "MsiExec.exe /X{B}", "", false},  // no mark, no publisher
      {"{8E4C2A61-7B3D-4F5E-9A1C-2D3E4F5A6B7C}", "SoftMaker Office Professional 2021", "MsiExec.exe /X{8E4C}",
       "SoftMaker Software GmbH", false},
      {"Contoso", "Contoso Office Professional 9", "\"" + vendor_uninstaller + "\" /S", "Contoso Ltd.", false},
      {"FabrikamO365", "Fabrikam Office 365 Backup", "MsiExec.exe /X{C}", "Fabrikam, Inc.", false},
      {"Microsoftware", "Office Professional Bridge", "MsiExec.exe /X{D}", "Microsoftware Solutions GmbH", false},
      {"{90160000-0011-0000-0000-0000000FF1CE}", "Office Professional Plus 2016", "MsiExec.exe /X{E}",
       "Contoso Ltd.", false},  // a publisher outranks the key name
      {"Relative", "Microsoft Office Sync Helper", "cmd.exe /c rmdir /s /q C:\\Sync", "Microsoft Corporation", false},
      {"Below", "Microsoft Office Setup", "Office\\setup.exe /uninstall", "Microsoft Corporation", false},
      {"DriveRelative", "Microsoft Office Setup 2", "C:cmd.exe /c x", "Microsoft Corporation", false},
      {"Rooted", "Microsoft Office Setup 3", "\\windows\\system32\\cmd.exe /c x", "Microsoft Corporation", false},
      {"Msiexec", "Microsoft Office Setup 4", "msiexec /X{F}", "Microsoft Corporation", false},  // no ".exe"
  };
  for (const Case& c : cases) add_entry(kNative, c.subkey, c.display, c.uninstall, "", c.publisher);
  add_entry(kWow, "{B3C5F0A2-1E7D-4C2B-8F4A-2D9E6C1B7A35}", "Grammarly for Microsoft Office Suite",
            "\"" + grammarly + "\"", "", "Grammarly");

  const MachineContext ctx = build_machine_context();
  std::vector<std::string> accepted;
  for (const auto& e : accepted_entries(list_uninstall_entries(ctx), ProductFamily::Office, ctx)) {
    accepted.push_back(e.subkey);
  }
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.accepted) expected.push_back(c.subkey);
  }
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return to_lower(a) < to_lower(b);
  });
  EXPECT_EQ(accepted, expected);
  EXPECT_TRUE(changes().empty());
}

TEST(UninstallProgram, Table) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"\"C:\\Program Files\\X\\setup.exe\" /uninstall", "C:\\Program Files\\X\\setup.exe"},
      {"C:/Tools/un.exe /x", "C:/Tools/un.exe"},
      {"MsiExec.exe /X{A}", "MsiExec.exe"},
      {"\"msiexec.exe\" /I{A}", "msiexec.exe"},
      {"D:\\Apps\\MSIEXEC.EXE /X{A}", "D:\\Apps\\MSIEXEC.EXE"},
      {"cmd.exe /c del x", std::nullopt},
      {"\"setup.exe\" /uninstall", std::nullopt},
      {"..\\setup.exe", std::nullopt},
      {"C:setup.exe", std::nullopt},
      {"\\setup.exe", std::nullopt},
      {"\\\\server\\share\\setup.exe", std::nullopt},
      {"rundll32 x", std::nullopt},
      {"\"\"", std::nullopt},
  };
  for (const auto& [command, program] : cases) EXPECT_EQ(uninstall_program(command), program) << command;
}

TEST_F(SurveyTest, BadUninstallDataNeverCrashes) {
  const std::string key = std::string(kNative) + "O365ProPlusRetail - en-us";
  m_.set_dword(Root::LocalMachine, key, "DisplayName", 7);
  m_.set_value(Root::LocalMachine, key, "UninstallString", sys::reg::binary, {1, 2, 3});
  m_.set_string(Root::LocalMachine, std::string(kNative) + "O365Huge", "DisplayName", std::string(200000, 'x'));
  m_.set_string(Root::LocalMachine, std::string(kNative) + "O365Huge", "UninstallString", std::string(100000, ' ') + "a.exe");
  sys::Wide bad = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\O365";
  bad.push_back(char16_t(0xD800));
  m_.set_value_wide(Root::LocalMachine, bad, u"UninstallString", sys::reg::sz, {'x', 0, 0, 0});
  SurveyResult result = survey();
  const auto entries = list_uninstall_entries(build_machine_context());
  ASSERT_EQ(entries.size(), 2u);  // the name with an unpaired surrogate is skipped
  EXPECT_EQ(entries[0].subkey, "O365Huge");
  EXPECT_EQ(entries[1].subkey, "O365ProPlusRetail - en-us");
  EXPECT_EQ(entries[1].display_name, "");     // a DWORD is no text
  EXPECT_EQ(entries[1].uninstall_string, "");
  EXPECT_FALSE(result.record(ProductFamily::Office));
}

TEST_F(SurveyTest, InstallLocationsThatAreDriveRootsOrRelative) {
  const std::string key = std::string(kNative) + "O365ProPlusRetail - en-us";
  m_.set_string(Root::LocalMachine, key, "UninstallString", "MsiExec.exe /X{R}");
  m_.set_string(Root::LocalMachine, key, "InstallLocation", "relative\\folder");
  // A relative location is never looked up below the current directory.
  m_.set_current_directory("C:\\windows\\system32");
  add_program("C:\\windows\\system32\\relative\\folder\\WINWORD.EXE");
  EXPECT_FALSE(survey().record(ProductFamily::Office));
  // A drive root is an install folder like any other: what lies in it counts.
  m_.set_string(Root::LocalMachine, key, "InstallLocation", "D:\\");
  add_program("D:\\WINWORD.EXE");
  ASSERT_TRUE(survey().record(ProductFamily::Office));
  EXPECT_EQ(survey().record(ProductFamily::Office)->apps, (std::vector<std::string>{"Word"}));
}

TEST_F(SurveyTest, SameProductInBothRootsGivesTwoEntriesNativeFirst) {
  add_entry(kWow, "{90160000-0011-0000-0000-0000000FF1CE}", "Microsoft Office Professional Plus 2016",
            "MsiExec.exe /X{90160000-0011-0000-0000-0000000FF1CE}");
  add_entry(kNative, "{90160000-0011-0000-0000-0000000FF1CE}", "Microsoft Office Professional Plus 2016",
            "MsiExec.exe /X{90160000-0011-0000-0000-0000000FF1CE}");
  const auto entries = list_uninstall_entries(build_machine_context());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key_path, std::string(kNative) + "{90160000-0011-0000-0000-0000000FF1CE}");
  EXPECT_EQ(entries[1].key_path, std::string(kWow) + "{90160000-0011-0000-0000-0000000FF1CE}");
}

TEST(PathOrder, ComponentsExactDriveLettersFolded) {
  EXPECT_TRUE(path_same("c:\\Program Files\\Microsoft Office\\", "C:\\Program Files\\Microsoft Office"));
  EXPECT_FALSE(path_same("C:\\program files", "C:\\Program Files"));
  EXPECT_TRUE(path_less("C:\\A\\B", "C:\\A b"));  // component "A" before "A b"
  EXPECT_TRUE(path_less("C:\\Z", "D:\\A"));
}

}  // namespace
}  // namespace zv
