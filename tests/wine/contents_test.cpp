// File contents and start-up facts on Wine: a program's header, the report
// file, the command line and the user's language settings.
#include <algorithm>

#include "app/cli.h"
#include "office/survey.h"
#include "os/files.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "os/sys_startup.h"
#include "text/lower.h"
#include "wine_support.h"

namespace zv::wine {
namespace {

class ContentsTest : public TempDirTest {};

std::string own_path() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return from_wstring(path);
}

TEST_F(ContentsTest, BitnessOfRealAndBrokenPrograms) {
  EXPECT_EQ(program_bitness(own_path()), 64);  // this test is a 64-bit program
  write_file("short.exe", 50);
  EXPECT_EQ(program_bitness(path("short.exe")), 0);
  EXPECT_EQ(program_bitness(path("missing.exe")), 0);
}

TEST_F(ContentsTest, ReportFileIsWrittenWholeAndTruncated) {
  write_file("report.txt", 5000);
  ASSERT_TRUE(write_report_file(path("report.txt"), "Zarvelin 2.0.0 \xC2\xB7 x\r\n"));
  HANDLE h = CreateFileW(to_wstring(path("report.txt")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  CloseHandle(h);
  EXPECT_EQ(std::string(buffer, read), "\xEF\xBB\xBFZarvelin 2.0.0 \xC2\xB7 x\r\n");
}

TEST_F(ContentsTest, ReportFileThatCannotBeWritten) {
  EXPECT_FALSE(write_report_file(path("no such folder\\report.txt"), "x"));
  EXPECT_FALSE(write_report_file(path(), "x"));  // a folder
  EXPECT_FALSE(write_report_file("", "x"));
  EXPECT_TRUE(exists(""));
}

TEST_F(ContentsTest, WholeFileIsReadAcrossItsPiecesAndRefusedOverTheLimit) {
  const size_t size = 3 * (1u << 20) + 17;
  write_file("big.bin", size);
  const std::optional<std::vector<uint8_t>> bytes = read_whole_file(path("big.bin"), 64u << 20);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), size);
  EXPECT_EQ(std::count(bytes->begin(), bytes->end(), uint8_t{'z'}), static_cast<std::ptrdiff_t>(size));
  EXPECT_FALSE(read_whole_file(path("big.bin"), size - 1).has_value());
  write_file("empty.bin", 0);
  EXPECT_EQ(read_whole_file(path("empty.bin"), 10), std::vector<uint8_t>{});
  EXPECT_FALSE(read_whole_file(path("missing.bin"), 10).has_value());
  EXPECT_FALSE(read_whole_file(path(), 10).has_value()) << "a folder";
}

TEST(StartUp, CommandLineAndLanguage) {
  const auto args = sys::command_line_arguments();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(to_lower(wtf8_from_wide(args[0])).find("wine_tests"), std::string::npos);
  // Whatever the prefix's locale, the choice is one of the two languages and
  // agrees with the three settings.
  const bool ukrainian = (sys::get_user_default_ui_language() & 0x3FF) == 0x22 ||
                         (sys::get_user_default_lcid() & 0x3FF) == 0x22 || sys::get_user_geo_id() == 241;
  EXPECT_EQ(detect_language(), ukrainian ? Language::Ukrainian : Language::English);
}

}  // namespace
}  // namespace zv::wine

namespace zv::wine {
namespace {

// A hidden tool inherits its standard handles and nothing else: a pipe this
// process holds as inheritable is not kept open by the child.
TEST(HiddenChild, InheritsOnlyItsStandardHandles) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inheritable, 0));
  sys::ChildSpec child_spec;
  const std::string program = from_wstring(own_folder()) + "\\zvtool_sleep.exe";
  child_spec.program = wide_from_wtf8(program);
  child_spec.command_line = wide_from_wtf8("\"" + program + "\"");
  child_spec.creation_flags = sys::child::create_no_window;
  sys::Handle child;
  ASSERT_EQ(sys::create_process(child_spec, child), 0u);
  CloseHandle(write_end);
  DWORD available = 0;
  // With the child holding no copy of the write end, the pipe has no writer left.
  EXPECT_FALSE(PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_EQ(sys::terminate_process(child, 1), 0u);
  CloseHandle(read_end);
}

}  // namespace
}  // namespace zv::wine
