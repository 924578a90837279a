// The object's own code linked into this executable and made through its module's class
// factory: only here do its log lines show, in this process's logger holder (the DLL's holder
// is its own).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "utils/ComApartment.h"
#include "MessageLogFile.h"
#include "ReportCalls.h"
#include "bus/BusLibraryPlacement.h"
#include "com/CPelmoraModule.h"
#include "utils/ComPtr.h"
#include "support/CapturingLogger.h"

using Vornix::ComApartment;

using namespace PelmoraTests;
using Vornix::ComPtr;

namespace {

// The exact log text expected when the bus client cannot be made because its library does not
// load.
const std::wstring noClientLine =
    L"Failed to create message bus client. Caught ModuleException - what: Failed to load library.";

TEST(InProcessReport, WithoutABusLibraryTheReportSucceedsAndLogsWhyNoClientWasMade) {
    CapturingLogger& logger = InstallCapturingLogger();
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    const MessageLogFile messages;
    // Precondition: no EventRelay.dll beside the executable, so the bus library cannot be loaded.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((BusLibraryPlacement::executableFolder() + L"EventRelay.dll").c_str()));
    ComPtr<IClassFactory> factory;
    // The factory comes from the module linked into this executable rather than from the DLL,
    // which is what routes its log lines to the capturing logger installed above.
    ASSERT_EQ(S_OK, Corvane::Com::CPelmoraModule::instance().DllGetClassObject(
                        CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid()));
    ComPtr<IHxClientAnalytics> analytics;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid()));

    // The report must succeed even though no bus client exists.
    EXPECT_EQ(S_OK, reportThroughInterface(*analytics.get(), L"{\"UniqueId\":\"u1\",\"Type\":\"t1\"}"));

    const auto entries = logger.entries();
    // Searches all captured entries instead of the last one, since the report may log other lines
    // around it.
    const auto line = std::find_if(entries.begin(), entries.end(),
                                   [](const LogEntry& entry) { return entry.text == noClientLine; });
    ASSERT_NE(entries.end(), line) << testing::PrintToString(logger.texts());
    EXPECT_EQ(4u, line->level);
    EXPECT_EQ(L"Corvane::MessageBusClient::getInstance", line->function);
    // Exactly one such line for the single report, not one per attempt to reach the bus.
    EXPECT_EQ(1, std::count_if(entries.begin(), entries.end(),
                               [](const LogEntry& entry) { return entry.text == noClientLine; }));
    // With no client, nothing may reach the message log.
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
