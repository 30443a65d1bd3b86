// Error texts from the system's own message table.
#include <cstdio>

#include "os/error.h"
#include "os/sys_errors.h"
#include "wine/wine_support.h"

namespace zv::wine {
namespace {

TEST(WineErrors, OsErrorTextHasTheSystemDescriptionAndTheCode) {
  for (uint32_t code : {2u, 5u, 32u, 87u, 145u}) {
    auto message = sys::format_system_message(code);
    ASSERT_TRUE(message.has_value()) << code;
    std::string description = trim_trailing_space(utf8_from_wide_lossy(*message));
    ASSERT_FALSE(description.empty()) << code;
    EXPECT_EQ(os_error_text(code), description + " (os error " + std::to_string(code) + ")");
  }
  // Codes the system has no text for.
  EXPECT_EQ(sys::format_system_message(0x2FFFFFFFu), std::nullopt);
  EXPECT_EQ(os_error_text(0x2FFFFFFFu), "(os error 805306367)");
}

// Process-termination, credential and WMI failures: the description and the
// code; WMI's own codes have no description in the system's table, and their
// text is the code alone.
TEST(WineErrors, HresultTextHasTheDescriptionAndTheCode) {
  auto message = sys::format_system_message(0x80070005u);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(hresult_text(0x80070005u), trim_trailing_space(utf8_from_wide_lossy(*message)) + " (0x80070005)");
  for (uint32_t code : {0x80041002u, 0x80041003u, 0x8004100Eu, 0x80041010u}) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "(0x%08X)", code);
    EXPECT_EQ(sys::format_system_message(code), std::nullopt) << expected;
    EXPECT_EQ(hresult_text(code), expected);
  }
}

}  // namespace
}  // namespace zv::wine
