// Waiting for the shell and starting it again, against Wine. The prefix's own
// explorer.exe is never touched: a stand-in program named explorer.exe, in a
// folder of the test's own, plays the shell.
#include <string>

#include "os/process.h"
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

class WineExplorer : public TempDirTest {};

TEST_F(WineExplorer, AStartedShellIsFoundByItsStemAndEndsByItsPid) {
  const std::wstring from = own_folder() + L"\\zvtool_sleep.exe";
  const std::string program = path("explorer.exe");
  ASSERT_TRUE(CopyFileW(from.c_str(), to_wstring(program).c_str(), FALSE)) << GetLastError();

  sys::Handle process;
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(program),
                                           wide_from_wtf8(build_command_line(program, {})), process),
            sys::err::success);
  const DWORD pid = GetProcessId(reinterpret_cast<HANDLE>(process.value()));
  ASSERT_NE(pid, 0u);

  // The step's look at the process list: the stand-in is an "explorer".
  bool found = false;
  for (const auto& p : list_processes()) found = found || (p.pid == pid && p.stem == "explorer");
  EXPECT_TRUE(found);

  // Ended as the step ends every Explorer it lists: by its pid, while its
  // image is still an Explorer's.
  Status s = kill_process({"explorer", pid});
  EXPECT_TRUE(s.ok()) << s.error();
  uint32_t wait = sys::proc::wait_timeout;
  ASSERT_EQ(sys::wait_for_single_object(process, 0, wait), sys::err::success);
  EXPECT_EQ(wait, sys::proc::wait_object_0);
  for (const auto& p : list_processes()) EXPECT_NE(p.pid, pid);
}

TEST_F(WineExplorer, StartingAMissingShellGivesTheSystemsCode) {
  sys::Handle process;
  const std::string program = path("explorer.exe");
  EXPECT_EQ(sys::start_program_with_window(wide_from_wtf8(program),
                                           wide_from_wtf8(build_command_line(program, {})), process),
            sys::err::file_not_found);
  EXPECT_FALSE(process);
}

}  // namespace
}  // namespace zv::wine
