#include <gtest/gtest.h>

#include <cstdio>

#include "os/error.h"
#include "os/wmi.h"
#include "sim_fixture.h"

namespace zv {
namespace {

class WmiTest : public testing::SimTest {};

TEST_F(WmiTest, ConnectsAgainAfterSecurityWasSet) {
  auto first = wmi_connect();
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(first.value().services);
  auto second = wmi_connect();  // CoInitializeSecurity now fails; that is harmless
  ASSERT_TRUE(second.ok()) << second.error();
}

TEST_F(WmiTest, ServiceDownGivesTheDescriptionAndTheCode) {
  m_.set_wmi_available(false);
  auto result = wmi_connect();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "The RPC server is unavailable. (0x800706BA)");
}

// WMI's own codes have no text in the system's message table: the failure
// still says what went wrong, by its code.
TEST_F(WmiTest, ACodeWithoutDescriptionGivesTheCodeAlone) {
  for (uint32_t code : {0x80041002u, 0x80041003u, 0x8004100Eu, 0x80041010u}) {
    m_.clear_faults();
    m_.add_fault({sim::Call::ConnectServer, "", code});
    auto result = wmi_connect();
    ASSERT_FALSE(result.ok());
    char expected[16];
    std::snprintf(expected, sizeof expected, "(0x%08X)", code);
    EXPECT_EQ(result.error(), expected);
  }
}

TEST_F(WmiTest, ErrorObjectDescriptionWinsOverTheSystemText) {
  m_.add_fault({sim::Call::ConnectServer, "", 0x80041003u, 0, std::string("Access denied by WMI  \r\n")});
  auto described = wmi_connect();
  ASSERT_FALSE(described.ok());
  EXPECT_EQ(described.error(), "Access denied by WMI (0x80041003)");

  m_.clear_faults();
  m_.add_fault({sim::Call::SetProxyBlanket, "", 0x80070005u});
  auto blanket = wmi_connect();
  ASSERT_FALSE(blanket.ok());
  EXPECT_EQ(blanket.error(), "Access is denied. (0x80070005)");

  m_.clear_faults();
  m_.add_fault({sim::Call::CreateLocator, "", 0x8DEAD002u});  // a code the system has no text for
  auto locator = wmi_connect();
  ASSERT_FALSE(locator.ok());
  EXPECT_EQ(locator.error(), "(0x8DEAD002)");
}

TEST_F(WmiTest, PropertiesAsText) {
  sys::ComObject product = m_.add_wmi_object("SoftwareLicensingProduct",
                                             {{"Name", "Office 16, Office16ProPlusVL_KMS_Client edition"},
                                              {"PartialProductKey", "WFG99"}});
  EXPECT_EQ(wmi_get_string(product, "PartialProductKey"), "WFG99");
  EXPECT_EQ(wmi_get_string(product, "partialproductkey"), "WFG99");
  EXPECT_EQ(wmi_get_string(product, "NoSuchProperty"), std::nullopt);
}

class ErrorTextTest : public testing::SimTest {};

TEST_F(ErrorTextTest, Forms) {
  EXPECT_EQ(os_error_text(5), "Access is denied. (os error 5)");
  EXPECT_EQ(os_error_text(1060), "The specified service does not exist as an installed service. (os error 1060)");
  EXPECT_EQ(os_error_text(4242), "(os error 4242)");
  EXPECT_EQ(hresult_from_win32(5), 0x80070005u);
  EXPECT_EQ(hresult_from_win32(0x12345), 0x80072345u);
  EXPECT_EQ(hresult_text(0x80070005u), "Access is denied. (0x80070005)");
  EXPECT_EQ(hresult_text(0x8DEAD001u), "(0x8DEAD001)");
  m_.set_message(0x8DEAD001u, " \r\n");  // a description of white space only is none
  EXPECT_EQ(hresult_text(0x8DEAD001u), "(0x8DEAD001)");
  m_.set_message(5, "Доступ заборонено.\r\n");
  EXPECT_EQ(os_error_text(5), "Доступ заборонено. (os error 5)");
}

}  // namespace
}  // namespace zv
