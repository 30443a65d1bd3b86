// Starting programs with their own window, polling them, and the image path
// of a process, against Wine's processes.
#include "os/sys_child.h"
#include "os/sys_processes.h"
#include "text/lower.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

class WineChild : public TempDirTest {
 protected:
  // Whether the child has ended, asked without waiting.
  static bool has_ended(const sys::Handle& child) {
    uint32_t wait = sys::proc::wait_timeout;
    EXPECT_EQ(sys::wait_for_single_object(child, 0, wait), sys::err::success);
    return wait == sys::proc::wait_object_0;
  }
  // Polls the child for up to `ms`; true once it has ended.
  static bool ends_within(const sys::Handle& child, int ms) {
    for (int waited = 0; waited <= ms; waited += 50) {
      if (has_ended(child)) return true;
      Sleep(50);
    }
    return false;
  }
};

TEST_F(WineChild, StartsTheProgramGivenEvenWithBlanksInItsPath) {
  make_dir("dir with blanks");
  const std::string program = path("dir with blanks\\zvtool_exit.exe");
  ASSERT_TRUE(CopyFileW((own_folder() + L"\\zvtool_exit.exe").c_str(), to_wstring(program).c_str(), FALSE));
  sys::Handle child;
  // "count": the tool ends with the number of arguments it was given.
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(program),
                                           wide_from_wtf8("\"" + program + "\" count a \"b c\""), child),
            sys::err::success);
  ASSERT_TRUE(child);
  ASSERT_TRUE(ends_within(child, 10000));
  uint32_t code = 0;
  ASSERT_EQ(sys::get_exit_code_process(child, code), sys::err::success);
  EXPECT_EQ(code, 3u);

  sys::Wide image;
  ASSERT_EQ(sys::query_full_process_image_name(child, image), sys::err::success);
  EXPECT_EQ(to_lower(utf8_from_wide_lossy(image)), to_lower(program));

  // With a decoy where an unquoted path would be cut at its first blank, the
  // program given is still the one that starts.
  ASSERT_TRUE(CopyFileW((own_folder() + L"\\zvtool_exit.exe").c_str(), to_wstring(path("dir.exe")).c_str(), FALSE));
  sys::Handle second;
  ASSERT_EQ(sys::start_program_with_window(wide_from_wtf8(program), wide_from_wtf8(program + " 5"), second),
            sys::err::success);
  ASSERT_TRUE(ends_within(second, 10000));
  ASSERT_EQ(sys::query_full_process_image_name(second, image), sys::err::success);
  EXPECT_EQ(to_lower(utf8_from_wide_lossy(image)), to_lower(program));
}

TEST_F(WineChild, ARunningProgramIsReportedRunning) {
  const std::wstring program = own_folder() + L"\\zvtool_sleep.exe";
  const std::wstring command = L"\"" + program + L"\"";
  sys::Handle child;
  ASSERT_EQ(sys::start_program_with_window(WideView(reinterpret_cast<const char16_t*>(program.c_str()), program.size()),
                                           WideView(reinterpret_cast<const char16_t*>(command.c_str()), command.size()),
                                           child),
            sys::err::success);
  EXPECT_FALSE(has_ended(child));
  Sleep(200);
  EXPECT_FALSE(has_ended(child));
  // The test ends the tool itself (the primitives never terminate anything).
  ASSERT_TRUE(TerminateProcess(reinterpret_cast<HANDLE>(child.value()), 7));
  EXPECT_TRUE(ends_within(child, 5000));
}

TEST_F(WineChild, AMissingProgramIsNotStarted) {
  const std::string program = path("none.exe");
  sys::Handle child;
  EXPECT_EQ(sys::start_program_with_window(wide_from_wtf8(program), wide_from_wtf8("\"" + program + "\""), child),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(child);
}

TEST_F(WineChild, ImagePathOfTheTestsOwnProcess) {
  std::wstring module(32768, L'\0');
  module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
  const std::string expected = to_lower(from_wstring(module));

  sys::Wide image;
  ASSERT_EQ(sys::query_full_process_image_name(sys::get_current_process(), image), sys::err::success);
  EXPECT_EQ(to_lower(utf8_from_wide_lossy(image)), expected);

  sys::Handle self;
  ASSERT_EQ(sys::open_process(sys::proc::process_query_limited_information, GetCurrentProcessId(), self),
            sys::err::success);
  image.clear();
  ASSERT_EQ(sys::query_full_process_image_name(self, image), sys::err::success);
  EXPECT_EQ(to_lower(utf8_from_wide_lossy(image)), expected);

  // A handle that is no process has no image.
  sys::Handle event(reinterpret_cast<uintptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr)), true);
  ASSERT_TRUE(event);
  EXPECT_NE(sys::query_full_process_image_name(event, image), sys::err::success);
}

}  // namespace
}  // namespace zv::wine
