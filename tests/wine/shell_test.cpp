// The shell-link primitives against Wine's shell: links made here with
// IShellLinkW are read back through the seam.
#include "wine/wine_support.h"  // first: windows.h before the other system headers

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "os/sys_com.h"
#include "os/sys_shell.h"

namespace zv::wine {
namespace {

bool failed(uint32_t hr) { return (hr & 0x80000000u) != 0; }

class WineShell : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const uint32_t init = sys::co_initialize_mta();
    ASSERT_TRUE(init == 0 || init == sys::shell::s_false) << std::hex << init;
  }

  // A link written by the shell itself, with the target given to SetPath
  // (none: a link that holds no path).
  void make_link(std::string_view sub, const wchar_t* target) {
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    if (target != nullptr) {
      EXPECT_TRUE(SUCCEEDED(link->SetPath(target)));
    }
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    const HRESULT saved = file->Save(to_wstring(path(sub)).c_str(), TRUE);
    file->Release();
    link->Release();
    ASSERT_TRUE(SUCCEEDED(saved)) << std::hex << saved;
  }

  // Creates a link object, loads the file and reads the raw path; the
  // HRESULTs of the load and of the read.
  struct Read {
    uint32_t load = 0;
    uint32_t get = 0;
    std::string target;
  };
  Read read(std::string_view sub, uint32_t capacity = 1024) {
    Read r;
    sys::ComObject link;
    const uint32_t created = sys::create_shell_link(link);
    EXPECT_EQ(created, 0u) << std::hex << created;
    if (!link) return r;
    r.load = sys::shell_link_load(link, wide_from_wtf8(path(sub)));
    if (failed(r.load)) return r;
    sys::Wide target;
    r.get = sys::shell_link_get_path(link, capacity, sys::shell::slgp_rawpath, target);
    r.target = wtf8_from_wide(target);
    return r;
  }
};

TEST_F(WineShell, ReadsTheRawTargetOfALink) {
  const wchar_t* kTarget = L"C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE";
  make_link("Word.lnk", kTarget);
  const Read r = read("Word.lnk");
  EXPECT_EQ(r.load, 0u) << std::hex << r.load;
  EXPECT_EQ(r.get, 0u) << std::hex << r.get;
  EXPECT_EQ(r.target, from_wstring(kTarget));  // the program need not exist
}

TEST_F(WineShell, ALinkWithoutAPathGivesAnEmptyTarget) {
  make_link("Settings.lnk", nullptr);
  const Read r = read("Settings.lnk");
  ASSERT_EQ(r.load, 0u) << std::hex << r.load;
  EXPECT_FALSE(failed(r.get)) << std::hex << r.get;  // S_OK or S_FALSE
  EXPECT_EQ(r.target, "");
}

TEST_F(WineShell, TheBufferLimitsTheTarget) {
  make_link("Excel.lnk", L"C:\\Office\\EXCEL.EXE");
  const Read r = read("Excel.lnk", 8);
  ASSERT_EQ(r.load, 0u);
  EXPECT_LE(r.target.size(), 7u);  // capacity - 1 units and the NUL
  EXPECT_EQ(std::string("C:\\Office\\EXCEL.EXE").rfind(r.target, 0), 0u) << r.target;
}

TEST_F(WineShell, FilesThatAreNoLinksFailToLoad) {
  write_file("Broken.lnk", 300);
  EXPECT_TRUE(failed(read("Broken.lnk").load));
  write_file("Empty.lnk", 0);
  EXPECT_TRUE(failed(read("Empty.lnk").load));
  EXPECT_TRUE(failed(read("Missing.lnk").load));
  make_dir("Folder.lnk");
  EXPECT_TRUE(failed(read("Folder.lnk").load));
}

// The sizes of links the shell saves, which the simulation gives its links.
TEST_F(WineShell, SavedLinksHaveTheSizesOfTheSimulationsLinks) {
  const std::pair<const wchar_t*, uint64_t> links[] = {
      {nullptr, 80},
      {L"C:\\x.exe", 238},
      {L"C:\\windows", 246},
      {L"C:\\windows\\system32\\notepad.exe", 403},
      {L"C:\\users\\tester\\Documents\\Report 2024.docx", 484},
      {L"C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE", 581},
      {L"C:\\Program Files (x86)\\Microsoft Office\\root\\Office16\\Some Very Long Folder Name\\Another One\\"
       L"ONENOTE.EXE",
       842},
      {L"C:\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0438\\\u0424\u0430\u0439\u043b.exe", 324},
  };
  int i = 0;
  for (const auto& [target, size] : links) {
    const std::string name = std::to_string(i++) + ".lnk";
    make_link(name, target);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(to_wstring(path(name)).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, size) << (target ? from_wstring(target) : "(none)");
  }
}

TEST_F(WineShell, ObjectsAreIndependent) {
  make_link("A.lnk", L"C:\\A\\a.exe");
  make_link("B.lnk", L"C:\\B\\b.exe");
  EXPECT_EQ(read("A.lnk").target, "C:\\A\\a.exe");
  EXPECT_EQ(read("B.lnk").target, "C:\\B\\b.exe");
}

}  // namespace
}  // namespace zv::wine
