// The WMI connection and COM error texts against Wine's WMI.
#include "wine/wine_support.h"  // first: windows.h before the other system headers

#include <oleauto.h>
#include <wbemcli.h>

#include "os/sys_com.h"
#include "os/sys_errors.h"
#include "os/wmi.h"

namespace zv::wine {
namespace {

class WineWmi : public WineTest {
 protected:
  // The first row of a query, straight through IWbemServices.
  static sys::ComObject first_row(const sys::ComObject& services, const wchar_t* query) {
    auto* svc = reinterpret_cast<IWbemServices*>(services.value());
    BSTR language = SysAllocString(L"WQL");
    BSTR text = SysAllocString(query);
    IEnumWbemClassObject* rows = nullptr;
    HRESULT hr = svc->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                nullptr, &rows);
    SysFreeString(language);
    SysFreeString(text);
    if (FAILED(hr) || rows == nullptr) {
      ADD_FAILURE() << "ExecQuery: 0x" << std::hex << hr;
      return {};
    }
    IWbemClassObject* row = nullptr;
    ULONG count = 0;
    hr = rows->Next(static_cast<LONG>(WBEM_INFINITE), 1, &row, &count);
    rows->Release();
    if (hr != WBEM_S_NO_ERROR || count != 1) {
      ADD_FAILURE() << "Next: 0x" << std::hex << hr;
      return {};
    }
    return sys::ComObject(reinterpret_cast<uintptr_t>(row), true);
  }
};

TEST_F(WineWmi, ConnectsTwiceAndReadsProperties) {
  // The second connection finds COM and its security already set up.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto wmi = wmi_connect();
    ASSERT_TRUE(wmi.ok()) << "attempt " << attempt << ": " << wmi.error();
    ASSERT_TRUE(wmi.value().services);

    sys::ComObject os = first_row(wmi.value().services, L"SELECT * FROM Win32_OperatingSystem");
    ASSERT_TRUE(os);
    auto caption = wmi_get_string(os, "Caption");
    ASSERT_TRUE(caption.has_value());
    EXPECT_NE(caption->find("Windows"), std::string::npos) << *caption;
    // A number property converts to its decimal text.
    auto build = wmi_get_string(os, "BuildNumber");
    ASSERT_TRUE(build.has_value());
    EXPECT_FALSE(build->empty());
    EXPECT_EQ(build->find_first_not_of("0123456789"), std::string::npos) << *build;
    EXPECT_EQ(wmi_get_string(os, "NoSuchProperty"), std::nullopt);
  }
}

TEST_F(WineWmi, ComErrorTextPrefersTheErrorObject) {
  ASSERT_EQ(sys::co_initialize_mta() & 0x80000000u, 0u);
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(const_cast<wchar_t*>(L"Provider is not capable of the attempted operation \r\n"));
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);
  info->Release();

  // Taken once: the error object is the thread's last, then it is gone.
  EXPECT_EQ(com_error_text(0x80041024u), "Provider is not capable of the attempted operation (0x80041024)");
  EXPECT_EQ(sys::take_com_error_description(), std::nullopt);
  EXPECT_EQ(com_error_text(0x80070005u), hresult_text(0x80070005u));
  EXPECT_THAT(hresult_text(0x80070005u), ::testing::EndsWith(". (0x80070005)"));
}

}  // namespace
}  // namespace zv::wine
