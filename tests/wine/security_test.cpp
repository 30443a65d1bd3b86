// The security primitives (privileges, the well-known SID, the one-entry
// access list) and remove_folder against Wine's real Win32.
#include "wine/wine_support.h"  // first: windows.h before the other system headers

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <optional>
#include <vector>

#include "engine/removal.h"
#include "office/survey.h"
#include "os/machine.h"
#include "os/sys_processes.h"
#include "os/sys_security.h"

namespace zv::wine {
namespace {

constexpr uint32_t kAdjustAndQuery = sys::proc::token_adjust_privileges | sys::proc::token_query;

// The privileges of the process token as the system lists them, by LUID
// (low part) with their attributes.
std::vector<std::pair<DWORD, DWORD>> token_privileges() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  std::vector<std::pair<DWORD, DWORD>> out;
  if (GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
    const auto* tp = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < tp->PrivilegeCount; ++i) {
      out.emplace_back(tp->Privileges[i].Luid.LowPart, tp->Privileges[i].Attributes);
    }
  }
  CloseHandle(token);
  return out;
}

std::optional<DWORD> privilege_attributes(DWORD luid) {
  for (const auto& [id, attributes] : token_privileges()) {
    if (id == luid) return attributes;
  }
  return std::nullopt;
}

std::string sid_string(const void* sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(const_cast<PSID>(sid), &text)) return {};
  std::string out = from_wstring(text);
  LocalFree(text);
  return out;
}

class WineSecurity : public WineTest {};

TEST_F(WineSecurity, PrivilegeLookupGivesTheSystemsLuids) {
  struct Case {
    const char16_t* name;
    uint32_t luid;
  };
  const Case cases[] = {{sys::sec::take_ownership_privilege, 9},
                        {sys::sec::restore_privilege, 18},
                        {u"sebackupprivilege", 17}};  // names compare without regard to case
  for (const auto& c : cases) {
    sys::PrivilegeId id;
    ASSERT_EQ(sys::lookup_privilege_value(c.name, id), sys::err::success) << c.luid;
    EXPECT_EQ(id, (sys::PrivilegeId{c.luid, 0}));
  }
  sys::PrivilegeId id;
  EXPECT_EQ(sys::lookup_privilege_value(u"SeNoSuchPrivilege", id), sys::sec::err_no_such_privilege);
}

// Enabling counts only when the token holds the privilege: the call succeeds
// either way, and the last error tells which.
TEST_F(WineSecurity, AdjustTokenPrivilegeReportsWhetherItWasAssigned) {
  const char16_t* names[] = {sys::sec::take_ownership_privilege, sys::sec::restore_privilege,
                             u"SeCreateTokenPrivilege", u"SeTcbPrivilege", u"SeAssignPrimaryTokenPrivilege"};
  int enabled = 0;
  for (const char16_t* name : names) {
    const std::string text = wtf8_from_wide(name);
    sys::PrivilegeId id;
    ASSERT_EQ(sys::lookup_privilege_value(name, id), sys::err::success) << text;
    const auto held = privilege_attributes(id.low);
    sys::Handle token;
    ASSERT_EQ(sys::open_process_token(sys::get_current_process(), kAdjustAndQuery, token), sys::err::success);
    uint32_t last_error = 0xDEAD;
    EXPECT_TRUE(sys::adjust_token_privilege(token, id, sys::sec::se_privilege_enabled, last_error)) << text;
    if (held) {
      EXPECT_EQ(last_error, sys::err::success) << text;
      const auto after = privilege_attributes(id.low);
      ASSERT_TRUE(after) << text;
      EXPECT_NE(*after & SE_PRIVILEGE_ENABLED, 0u) << text;
      ++enabled;
    } else {
      EXPECT_EQ(last_error, sys::err::not_all_assigned) << text;
    }
  }
  // Wine's process token is an administrator's: it holds the two the removal needs.
  EXPECT_TRUE(privilege_attributes(9).has_value());
  EXPECT_TRUE(privilege_attributes(18).has_value());
  EXPECT_GE(enabled, 2);

  // Without the adjust right the call itself fails.
  sys::Handle query_only;
  ASSERT_EQ(sys::open_process_token(sys::get_current_process(), sys::proc::token_query, query_only),
            sys::err::success);
  sys::PrivilegeId id;
  ASSERT_EQ(sys::lookup_privilege_value(sys::sec::restore_privilege, id), sys::err::success);
  uint32_t last_error = 0;
  EXPECT_FALSE(sys::adjust_token_privilege(query_only, id, sys::sec::se_privilege_enabled, last_error));
  EXPECT_EQ(last_error, sys::err::access_denied);
}

TEST_F(WineSecurity, WellKnownAdministratorsSid) {
  sys::SecurityId sid;
  ASSERT_EQ(sys::create_well_known_sid(sys::sec::win_builtin_administrators_sid, sid), sys::err::success);
  EXPECT_EQ(sid.bytes.size(), 16u);
  EXPECT_TRUE(IsValidSid(sid.bytes.data()));
  EXPECT_EQ(sid_string(sid.bytes.data()), "S-1-5-32-544");
  ASSERT_EQ(sys::create_well_known_sid(sys::sec::win_world_sid, sid), sys::err::success);
  EXPECT_EQ(sid_string(sid.bytes.data()), "S-1-1-0");
  EXPECT_NE(sys::create_well_known_sid(0xFFFF, sid), sys::err::success);
}

TEST_F(WineSecurity, OneEntryAccessListForAdministrators) {
  sys::SecurityId admins;
  ASSERT_EQ(sys::create_well_known_sid(sys::sec::win_builtin_administrators_sid, admins), sys::err::success);
  sys::ExplicitAccess entry{sys::sec::file_all_access, sys::sec::set_access,
                            sys::sec::object_inherit_ace | sys::sec::container_inherit_ace, admins};
  sys::AccessList acl;
  ASSERT_EQ(sys::set_entries_in_acl(entry, acl), sys::err::success);
  auto* list = reinterpret_cast<PACL>(acl.bytes.data());
  ASSERT_GE(acl.bytes.size(), sizeof(ACL));
  EXPECT_EQ(list->AclSize, acl.bytes.size());
  EXPECT_TRUE(IsValidAcl(list));
  EXPECT_EQ(list->AclRevision, ACL_REVISION);
  ASSERT_EQ(list->AceCount, 1);
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(list, 0, &ace));
  const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  EXPECT_EQ(allowed->Mask, 0x1F01FFu);
  EXPECT_TRUE(EqualSid(const_cast<DWORD*>(&allowed->SidStart), admins.bytes.data()));
  // The simulation builds this list byte for byte.
  const std::vector<uint8_t> expected = {2, 0, 32, 0, 1, 0, 0, 0, 0, 3, 24, 0, 0xFF, 0x01, 0x1F, 0x00,
                                         1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
  EXPECT_EQ(acl.bytes, expected);

  entry.trustee.bytes.clear();
  EXPECT_EQ(sys::set_entries_in_acl(entry, acl), sys::sec::err_invalid_sid);
}

// remove_folder on a real folder: a run's context as the program builds it.
class WineRemoveFolder : public TempDirTest {
 protected:
  MachineContext machine_ = build_machine_context();
  SurveyResult survey_;
  std::atomic<bool> cancel_{false};
  EngineContext ctx_{{}, machine_, survey_, cancel_, ProductFamily::Everything, true, false};
};

TEST_F(WineRemoveFolder, FolderWithAReadOnlyFileIsCountedAndRemoved) {
  make_dir("Office");
  make_dir("Office\\root");
  write_file("Office\\root\\winword.exe", 2000, FILE_ATTRIBUTE_READONLY);
  write_file("Office\\setup.log", 1000);
  const std::string folder = path("Office");

  remove_folder(ctx_, folder);  // dry run
  StepItems items = ctx_.journal.take();
  const std::vector<ReportItem> expected = {{folder + " (2.9 KB)", "folder", ItemKind::Normal}};
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 3000u);
  EXPECT_TRUE(exists("Office\\root\\winword.exe"));

  ctx_.dry_run = false;
  remove_folder(ctx_, folder);
  items = ctx_.journal.take();
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 3000u);
  EXPECT_FALSE(exists("Office"));
}

TEST_F(WineRemoveFolder, FolderWithAFileHeldOpenIsOneFailedItem) {
  make_dir("Office");
  write_file("Office\\open.dll", 4096);
  write_file("Office\\free.txt", 10);
  HANDLE held = CreateFileW(extended(path("Office\\open.dll")).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ctx_.dry_run = false;
  set_language(Language::Ukrainian);
  remove_folder(ctx_, path("Office"));
  CloseHandle(held);
  const StepItems items = ctx_.journal.take();
  const std::vector<ReportItem> expected = {
      {path("Office") + " (4 КБ) — частина файлів зайнята; перезавантажте комп'ютер і повторіть", "тека",
       ItemKind::Failed}};
  EXPECT_EQ(items.items, expected);
  EXPECT_EQ(items.removed_bytes, 0u);
  EXPECT_TRUE(exists("Office\\open.dll"));
  EXPECT_FALSE(exists("Office\\free.txt"));
}

TEST_F(WineRemoveFolder, FirstLevelAndDotPathsAreRefused) {
  make_dir("Office");
  make_dir("Office\\root");
  ctx_.dry_run = false;
  const std::string windows = windows_folder();  // C:\windows: first level
  remove_folder(ctx_, windows);
  remove_folder(ctx_, path("Office\\root\\.."));
  remove_folder(ctx_, path("Office\\root\\."));
  remove_folder(ctx_, windows.substr(0, 3));
  EXPECT_EQ(ctx_.journal.take(), StepItems{});
  EXPECT_TRUE(exists("Office\\root"));
}

}  // namespace
}  // namespace zv::wine
