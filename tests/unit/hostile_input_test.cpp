// Hostile machine data on the whole check: names and values crafted so that,
// taken as they are, they would change what the report says or what the
// engine works on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli.h"
#include "os/sys_registry.h"
#include "scenario.h"
#include "sim_fixture.h"
#include "text/utf.h"

namespace zv {
namespace {

using sim::Root;

constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::vector<std::string> report_lines(const std::string& report) {
  std::vector<std::string> lines;
  size_t begin = 0;
  for (size_t end; (end = report.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(report.substr(begin, end - begin));
  }
  EXPECT_EQ(begin, report.size()) << "the report ends with a line break";
  return lines;
}

class HostileInputTest : public testing::SimTest {
 protected:
  // A machine on which Office is gone: the check lists the leftover entries.
  HostileInputTest() { testing::load_scenario(m_, "leftovers"); }

  std::string check(const char* product) {
    std::vector<std::string> args = {"zarvelin.exe", "/dryrun", "/log", "r.txt", "/lang", "en", "/product", product};
    return run_check(read_report_options(args, args, "r.txt"));
  }

  void add_entry(const std::string& subkey, const std::u16string& display_name) {
    const std::string key = std::string(kUninstall) + "\\" + subkey;
    std::vector<uint8_t> data = testing::utf16le(display_name);
    data.insert(data.end(), {0, 0});
    m_.set_value(Root::LocalMachine, key, "DisplayName", sys::reg::sz, data);
    m_.set_string(Root::LocalMachine, key, "Publisher", "Microsoft Corporation");
  }
};

TEST_F(HostileInputTest, MachineTextCannotForgeReportLines) {
  // A display name with line breaks that draws a section of its own, one
  // with a NUL that hides a second line behind it, and one that reverses
  // what follows it.
  add_entry("O365ProPlusRetail - en-us",
            u"Microsoft 365 Apps\r\n\r\n== Office folders ==\r\n  folder: C:\\Windows (12 GB)");
  add_entry("ProPlus2019Retail - en-us", std::u16string(u"Microsoft Office Professional Plus 2019\0\r\n== x ==", 47));
  add_entry("HomeBusiness2019Retail - en-us", u"Microsoft Office \u202Eexe.2019");
  const std::vector<std::string> lines = report_lines(check("office"));

  std::vector<std::string> sections, entries;
  for (const std::string& line : lines) {
    if (line.starts_with("==")) sections.push_back(line);
    if (line.starts_with("  entry: ")) entries.push_back(line.substr(9));
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"== List of programs ==", "== Keys and licences ==",
                                                 "== File associations ==", "== Shortcuts =="}));
  const std::string mark = "\uFFFD";
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "Microsoft Office \uFFFDexe.2019",
                         "Microsoft 365 Apps" + mark + mark + mark + mark + "== Office folders ==" + mark + mark +
                             "  folder: C:\\Windows (12 GB)",
                         "Microsoft Office Professional Plus 2019",
                     }));
  EXPECT_TRUE(changes().empty());
}

// A user's Uninstall root with a subkey named "\0VisioO365": the check must
// not take the root's own values for an entry, and a live Visio run must not
// delete the root (which a path cut at the NUL would name).
TEST_F(HostileInputTest, AKeyNameWithANulNeverNamesItsParent) {
  const std::string root = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  m_.set_string(Root::CurrentUser, root, "DisplayName", "Microsoft Visio (the root's own value)");
  m_.set_string(Root::CurrentUser, root, "Publisher", "Microsoft Corporation");
  m_.set_string(Root::CurrentUser, root + "\\OneDriveSetup.exe", "DisplayName", "Microsoft OneDrive");
  const sys::Wide nul_key = wide_from_wtf8(root) + std::u16string(u"\\\0VisioO365", 11);
  std::vector<uint8_t> name = testing::utf16le(u"Microsoft Visio Professional 2016");
  name.insert(name.end(), {0, 0});
  m_.set_value_wide(Root::CurrentUser, nul_key, u"DisplayName", sys::reg::sz, name);

  const std::string report = check("visio");
  EXPECT_EQ(report.find("root's own value"), std::string::npos) << report;
  EXPECT_EQ(report.find("VisioO365"), std::string::npos) << report;
  EXPECT_TRUE(changes().empty());

  set_language(Language::English);
  const RunReport live = run_with_report({.target = ProductFamily::Visio, .dry_run = false});
  EXPECT_EQ(live.text.find("root's own value"), std::string::npos) << live.text;
  EXPECT_TRUE(m_.value_exists(Root::CurrentUser, root, "DisplayName"));
  EXPECT_TRUE(m_.key_exists(Root::CurrentUser, root + "\\OneDriveSetup.exe"));
  EXPECT_EQ(m_.subkey_names(Root::CurrentUser, root).size(), 2u);
  for (const std::string& change : changes()) EXPECT_EQ(change.find("\\Uninstall"), std::string::npos) << change;
}

// Files below Office's folder whose names the short form of a path cannot
// carry ("trailingdot.", "trailing blank ", a device name) go with the folder
// in a live run; no "some files are in use" that no restart would help.
TEST_F(HostileInputTest, OfficeFoldersGoWithFilesNamedOddly) {
  const std::string office = "C:\\Program Files\\Microsoft Office";
  for (const char* name : {"trailingdot.", "trailing blank ", "dotdir.\\inner.dll", "nul.txt"}) {
    m_.add_file(office + "\\root\\Office16\\" + name, 1000);
  }
  set_language(Language::English);
  const RunReport live = run_with_report({.target = ProductFamily::Everything, .dry_run = false});
  EXPECT_NE(live.text.find("\r\n  folder: " + office + " ("), std::string::npos) << live.text;
  EXPECT_EQ(live.text.find("in use"), std::string::npos) << live.text;
  EXPECT_FALSE(m_.exists(office));
}

}  // namespace
}  // namespace zv
