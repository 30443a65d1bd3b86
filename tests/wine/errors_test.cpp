// Error texts from the system's own message table.
#include "os/error.h"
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

}  // namespace
}  // namespace zv::wine
