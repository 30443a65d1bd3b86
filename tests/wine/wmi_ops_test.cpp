// Captured tool output, WMI queries and method calls, and the credential
// store against Wine's own.
#include "wine/wine_support.h"  // first: windows.h before the other system headers

#include <wincred.h>

#include "engine/tasks_keys.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/process.h"
#include "os/sys_captured.h"
#include "os/sys_child.h"
#include "os/sys_credentials.h"
#include "os/sys_errors.h"
#include "os/sys_processes.h"
#include "os/sys_wmi.h"
#include "os/wmi.h"

namespace zv::wine {
namespace {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

struct Captured {
  uint32_t start = 0;
  std::string output;
  uint32_t last_read = 0;
  uint32_t exit_code = 0;
};

// Runs a System32 tool with its output captured: every byte read until the
// pipe ends, then the exit code.
Captured run_captured(std::string_view tool, const std::vector<std::string>& args) {
  ChildCommand command = system32_command(windows_folder(), tool);
  sys::ChildSpec child_spec;
  child_spec.program = wide_from_wtf8(command.program);
  child_spec.command_line = wide_from_wtf8(build_command_line(command.program, args));
  child_spec.creation_flags = command.creation_flags;
  child_spec.stdin_null = true;
  child_spec.output_null = false;
  Captured result;
  sys::Handle process;
  sys::Handle output;
  result.start = sys::create_process_captured(child_spec, process, output);
  if (result.start != 0) return result;
  std::vector<uint8_t> buffer(4096);
  for (;;) {
    uint32_t read = 0;
    result.last_read = sys::read_pipe(output, buffer.data(), static_cast<uint32_t>(buffer.size()), read);
    if (result.last_read != 0) break;
    result.output.append(reinterpret_cast<const char*>(buffer.data()), read);
  }
  uint32_t wait = 0;
  EXPECT_EQ(sys::wait_for_single_object(process, kInfinite, wait), 0u);
  EXPECT_EQ(sys::get_exit_code_process(process, result.exit_code), 0u);
  return result;
}

class WineCaptured : public WineTest {
 protected:
  static void SetUpTestSuite() { install_tool(L"zvtool_print.exe"); }
};

TEST_F(WineCaptured, EveryLineOfALongListArrivesAndOnlyStandardOutput) {
  // About 250 KB: far more than a pipe holds, so the reader must read while
  // the tool writes.
  Captured run = run_captured("zvtool_print.exe", {"6000", "7"});
  ASSERT_EQ(run.start, 0u);
  EXPECT_EQ(run.last_read, sys::err_broken_pipe);
  EXPECT_EQ(run.exit_code, 7u);
  auto names = office_task_name(run.output);
  ASSERT_EQ(names.size(), 6000u);
  EXPECT_EQ(names.front(), "\\Microsoft\\Office\\Task0");
  EXPECT_EQ(names.back(), "\\Microsoft\\Office\\Task5999");
  EXPECT_TRUE(run.output.ends_with("\"\\Microsoft\\Office\\Task5999\",\"N/A\",\"Ready\"\r\nstdin: eof\r\n"))
      << run.output.substr(run.output.size() - 100);
  EXPECT_EQ(run.output.find("error output"), std::string::npos);  // standard error went to NUL
}

TEST_F(WineCaptured, ToolThatDoesNotExistFailsToStart) {
  Captured run = run_captured("zv-no-such-tool.exe", {});
  EXPECT_EQ(run.start, sys::err::file_not_found);
}

class WineWmiOps : public WineTest {};

TEST_F(WineWmiOps, QueryGivesTheOperatingSystemRowThenNoMore) {
  auto wmi = wmi_connect();
  ASSERT_TRUE(wmi.ok()) << wmi.error();
  sys::ComObject rows;
  ASSERT_EQ(sys::wbem_exec_query(wmi.value().services, u"SELECT Caption, BuildNumber FROM Win32_OperatingSystem",
                                 sys::wmi::flag_return_immediately | sys::wmi::flag_forward_only, rows),
            0u);
  ASSERT_TRUE(rows);
  sys::ComObject row;
  uint32_t returned = 0;
  ASSERT_EQ(sys::wbem_next(rows, sys::wmi::infinite, row, returned), sys::wmi::s_no_error);
  ASSERT_EQ(returned, 1u);
  ASSERT_TRUE(row);
  auto caption = wmi_get_string(row, "Caption");
  ASSERT_TRUE(caption.has_value());
  EXPECT_NE(caption->find("Windows"), std::string::npos) << *caption;

  sys::ComObject none;
  EXPECT_EQ(sys::wbem_next(rows, sys::wmi::infinite, none, returned), sys::wmi::s_false);
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(none);
}

TEST_F(WineWmiOps, BadQueryAndMethodOnAMissingLicenceFail) {
  auto wmi = wmi_connect();
  ASSERT_TRUE(wmi.ok()) << wmi.error();
  sys::ComObject rows;
  const uint32_t query = sys::wbem_exec_query(wmi.value().services, u"SELECT FROM WHERE", 0x30, rows);
  EXPECT_NE(query & 0x80000000u, 0u) << std::hex << query;
  EXPECT_FALSE(rows);
  (void)sys::take_com_error_description();

  const uint32_t method = sys::wbem_exec_method(wmi.value().services, u"SoftwareLicensingProduct.ID=\"zv-no-such-licence\"", u"UninstallProductKey");
  EXPECT_NE(method & 0x80000000u, 0u) << std::hex << method;
  (void)sys::take_com_error_description();
}

// Wine's licensing classes hold no Office key (and lack some of the queried
// properties): the step runs through real WMI and records nothing.
TEST_F(WineWmiOps, ProductKeyStepOnAMachineWithoutOfficeRecordsNothing) {
  MachineContext machine = build_machine_context();
  SurveyResult survey;
  std::atomic<bool> cancel{false};
  EngineContext ctx{{}, machine, survey, cancel, ProductFamily::Office, true, false};
  EXPECT_EQ(remove_keys_and_licences(ctx), std::nullopt);
  StepItems items = ctx.journal.take();
  for (const auto& i : items.items) ADD_FAILURE() << i.label << ": " << i.text;
}

class WineCredentials : public WineTest {
 protected:
  static constexpr wchar_t kTarget[] = L"MicrosoftOfficeZvTest_Data:SSPI:tester";
  void SetUp() override { CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0); }
  void TearDown() override { CredDeleteW(kTarget, CRED_TYPE_GENERIC, 0); }
};

TEST_F(WineCredentials, EmptyStoreIsNotFoundThenAWrittenOneIsFoundAndDeleted) {
  std::vector<sys::CredentialEntry> found;
  EXPECT_EQ(sys::cred_enumerate(u"MicrosoftOfficeZvTest*", 0, found), sys::cred::err_not_found);
  EXPECT_TRUE(found.empty());

  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = const_cast<wchar_t*>(kTarget);
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  wchar_t secret[] = L"x";
  credential.CredentialBlob = reinterpret_cast<BYTE*>(secret);
  credential.CredentialBlobSize = sizeof secret;
  ASSERT_TRUE(CredWriteW(&credential, 0)) << GetLastError();

  ASSERT_EQ(sys::cred_enumerate(u"microsoftofficezvtest*", 0, found), 0u);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(from_wstring(std::wstring(found[0].target_name.begin(), found[0].target_name.end())),
            from_wstring(kTarget));
  EXPECT_EQ(found[0].type, sys::cred::type_generic);

  EXPECT_EQ(sys::cred_delete(found[0].target_name, found[0].type, 0), 0u);
  EXPECT_EQ(sys::cred_delete(found[0].target_name, found[0].type, 0), sys::cred::err_not_found);
  EXPECT_EQ(sys::cred_enumerate(u"MicrosoftOfficeZvTest*", 0, found), sys::cred::err_not_found);
}

}  // namespace
}  // namespace zv::wine
