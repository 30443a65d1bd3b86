// The window start's system side under Wine: the program's own path as the
// system gives it, and the relaunch's command line as the child sees it.
#include <string>

#include "os/process.h"
#include "os/sys_startup.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

class WindowStart : public TempDirTest {
 protected:
  // Copies the relaunch tool into a folder below the test's own.
  std::string install(const std::string& sub) {
    std::string folder;
    for (size_t at = 0; at != std::string::npos;) {
      const size_t next = sub.find('\\', at);
      folder = sub.substr(0, next);
      if (!exists(folder)) make_dir(folder);
      at = next == std::string::npos ? next : next + 1;
    }
    const std::string tool = path(sub + "\\zvtool_relaunch.exe");
    EXPECT_TRUE(CopyFileW((own_folder() + L"\\zvtool_relaunch.exe").c_str(), extended(tool).c_str(), FALSE))
        << "error " << GetLastError();
    return tool;
  }

  // Runs the tool and waits for it.
  static void run(const std::string& tool, const std::wstring& argument) {
    std::wstring program = to_wstring(tool);
    std::wstring line = L"\"" + program + L"\"" + (argument.empty() ? L"" : L" " + argument);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &si, &pi))
        << "error " << GetLastError();
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }

  // A file's UTF-8 text, waiting up to 30 s for it to appear (a child that
  // was not waited for writes it).
  std::string read_when_there(const std::string& file) {
    for (int waited = 0; waited < 30000; waited += 50) {
      HANDLE h = CreateFileW(extended(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        char buffer[65536];
        DWORD n = 0;
        ReadFile(h, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(h);
        if (n > 0) return std::string(buffer, n);
      }
      Sleep(50);
    }
    ADD_FAILURE() << "no " << file;
    return {};
  }

  static std::string folder_of(const std::string& file) { return file.substr(0, file.find_last_of('\\')); }
};

// The buffer growth relies on the system cutting a path that does not fit and
// saying so (a path of exactly the buffer's size does not fit: no room for
// the NUL). A program deep in a long folder cannot be started from a Windows
// program under Wine (its process start keeps to MAX_PATH), so the long
// folder itself is the end-to-end test's (window_e2e.py own-path).
TEST_F(WindowStart, ModuleFileNameIsCutAtTheBufferAndSaysSo) {
  std::wstring whole(32768, L'\0');
  whole.resize(GetModuleFileNameW(nullptr, whole.data(), static_cast<DWORD>(whole.size())));
  ASSERT_GT(whole.size(), 3u);
  const auto n = static_cast<uint32_t>(whole.size());
  for (uint32_t capacity : {n - 1, n, n + 1, n + 100}) {
    std::u16string buffer(capacity, u'\0');
    uint32_t length = 0;
    const uint32_t rc = sys::get_module_file_name(buffer.data(), capacity, length);
    if (capacity <= n) {
      EXPECT_EQ(rc, sys::err::insufficient_buffer) << capacity;
    } else {
      EXPECT_EQ(rc, sys::err::success) << capacity;
      EXPECT_EQ(length, n);
      EXPECT_EQ(from_wstring(std::wstring(buffer.begin(), buffer.begin() + length)), from_wstring(whole));
    }
  }
  EXPECT_EQ(own_executable_path(), from_wstring(whole));
}

TEST_F(WindowStart, RelaunchStartsTheOwnPathQuotedWithTheSingleArgument) {
  const std::string tool = install("relaunch from here");
  run(tool, L"");
  EXPECT_EQ(read_when_there(folder_of(tool) + "\\parent.log"), "relaunched");
  // The child was not waited for: it writes what it got when it runs.
  EXPECT_EQ(read_when_there(folder_of(tool) + "\\child.log"), "\"" + tool + "\" --software\n" + tool);
}

}  // namespace
}  // namespace zv::wine
