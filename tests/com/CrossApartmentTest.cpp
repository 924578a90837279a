/*
 * Tests a call across apartments: the object is made in a single-threaded apartment thread and
 * used from the multithreaded one, so every call is marshalled. RegisteredServer makes sure the
 * DLL's class and proxy/stub are registered before the test, and the test also checks how
 * ReportEventData answers empty, null and NUL-led event texts through the proxy.
 */
#include <gtest/gtest.h>

#include <string>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "BstrArgument.h"
#include "utils/ComApartment.h"
#include "RegisteredServer.h"
#include "StaObjectThread.h"
#include "utils/ComPtr.h"

using Vornix::ComApartment;

using namespace PelmoraTests;
using Vornix::ComPtr;

namespace {

class CrossApartment : public RegisteredServer {};

// The object lives in an STA; the test thread calls it from the MTA, which COM can only do
// through the proxy/stub registered from the DLL.
TEST_F(CrossApartment, MtaCallsReachTheStaObjectThroughTheProxyStub) {
    const ComApartment apartment(COINIT_MULTITHREADED);
    ASSERT_EQ(S_OK, apartment.result());
    StaObjectThread sta;
    HRESULT unmarshalled = E_FAIL;
    ComPtr<IUnknown> proxy;
    *proxy.put() = sta.unmarshal(unmarshalled);
    ASSERT_EQ(S_OK, unmarshalled);

    ComPtr<IClientSecurity> proxyOnly;
    // IClientSecurity is offered by COM proxies, so getting it shows the pointer is a proxy and
    // not the object itself.
    EXPECT_EQ(S_OK, proxy->QueryInterface(IID_IClientSecurity, proxyOnly.putVoid()));
    ComPtr<IHxClientAnalytics> analytics;
    ASSERT_EQ(S_OK, proxy->QueryInterface(IID_IHxClientAnalytics, analytics.putVoid()));

    const auto event = makeBstr(validEvent);
    const auto empty = makeBstr(L"");
    const auto nulFirst = makeBstr(std::wstring(L"\0x", 2));
    EXPECT_EQ(S_OK, analytics->ReportEventData(nullptr, event.get(), nullptr));
    // A text starting with NUL still succeeds because its length is not zero; the outer arguments
    // are not checked here.
    EXPECT_EQ(S_OK, analytics->ReportEventData(event.get(), nulFirst.get(), event.get()));
    // An empty or a null BSTR as the event is refused with E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, analytics->ReportEventData(event.get(), empty.get(), event.get()));
    EXPECT_EQ(E_INVALIDARG, analytics->ReportEventData(event.get(), nullptr, event.get()));
    // ReportLogData answers E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, analytics->ReportLogData(event.get(), event.get(), event.get(), event.get(),
                                                  event.get(), nullptr));
}

} // namespace
