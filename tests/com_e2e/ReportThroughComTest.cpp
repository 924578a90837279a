// Reports through the registered Pelmora.dll, created with CoCreateInstance as clients do,
// reach the development bus's message log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "utils/ComApartment.h"
#include "MessageLogFile.h"
#include "RegisteredServer.h"
#include "ReportCalls.h"
#include "bus/BusLibraryPlacement.h"
#include "utils/ComPtr.h"

using Vornix::ComApartment;

using namespace PelmoraTests;
using Vornix::ComPtr;

namespace {

// An event with two members besides UniqueId and Type, so the record shows how extra members are
// carried.
const std::wstring eventWithMembers = L"{\"UniqueId\":\"u1\",\"Type\":\"t1\",\"a\":\"1\",\"i\":\"2\"}";
// Type and unique_id are lifted out, then each member becomes its own one-member object in data;
// the extra members follow UniqueId and Type, "i" before "a", not in the event's order.
const std::wstring recordWithMembers = L"{\"type\":\"t1\",\"unique_id\":\"u1\",\"data\":[{\"UniqueId\":\"u1\"},{"
                            L"\"Type\":\"t1\"},{\"i\":\"2\"},{\"a\":\"1\"}]}";

// The name becomes the suffix of each case's name through the instantiation's name generator.
struct ReportWay {
    const char* name;
    ReportCall report;
};

class ReportThroughCom : public RegisteredServer, public testing::WithParamInterface<ReportWay> {
protected:
    // The base's setup runs first; each case then gets a fresh object, created as an in-process
    // server the way clients create it.
    void SetUp() override {
        RegisteredServer::SetUp();
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IHxClientAnalytics, analytics.putVoid()));
    }

    // Every report goes the way the current parameter names, so each case runs once by interface
    // and once by dispatch.
    HRESULT report(const std::wstring& text) { return GetParam().report(*analytics.get(), text); }

    // Declared first, the apartment is set up before CoCreateInstance and torn down only after
    // analytics has been released.
    ComApartment apartment{COINIT_APARTMENTTHREADED};
    MessageLogFile log;
    ComPtr<IHxClientAnalytics> analytics;
};

TEST_P(ReportThroughCom, TheEventsRecordReachesTheBusOnce) {
    BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());

    EXPECT_EQ(S_OK, report(eventWithMembers));

    // Exactly one message; a second copy of the record or any other message fails the comparison.
    EXPECT_EQ(std::vector<LoggedMessage>{publishedRecord(recordWithMembers)}, log.messages());
}

// Text that is no event, an event without an identifier, one without a type; the record that
// follows shows that the bus was there to receive them.
TEST_P(ReportThroughCom, AnEventWithoutARecordPublishesNothing) {
    BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());

    for (const std::wstring& text : {std::wstring(L"not json"), std::wstring(L"{\"Type\":\"t1\"}"),
                                     std::wstring(L"{\"UniqueId\":\"u1\"}")}) {
        EXPECT_EQ(S_OK, report(text)) << testing::PrintToString(text);
    }
    // Asserted: if this report failed, the log comparison below would mislead.
    ASSERT_EQ(S_OK, report(eventWithMembers));

    EXPECT_EQ(std::vector<LoggedMessage>{publishedRecord(recordWithMembers)}, log.messages());
}

// Its publish entry is null: a call through it would end this process.
TEST_P(ReportThroughCom, ABusLibraryWithAnIncompleteTableIsRefusedAndTheReportStillSucceeds) {
    {
        // Scoped so the library is taken away before the log is checked.
        BusLibraryPlacement placed(BusLibraryPlacement::fakeBus(L"null-entry"));

        EXPECT_EQ(S_OK, report(eventWithMembers));

        // The refused library is not left loaded.
        EXPECT_FALSE(BusLibraryPlacement::loaded());
    }
    EXPECT_TRUE(log.messages().empty());
}

TEST_P(ReportThroughCom, WithoutABusLibraryTheReportStillSucceeds) {
    // Precondition: no bus library beside the executable, otherwise this case would publish.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((BusLibraryPlacement::executableFolder() + L"EventRelay.dll").c_str()));

    EXPECT_EQ(S_OK, report(eventWithMembers));

    EXPECT_TRUE(log.messages().empty());
    EXPECT_FALSE(BusLibraryPlacement::loaded());
}

// Each case runs twice, with the suffix Interface or Dispatch.
INSTANTIATE_TEST_SUITE_P(Ways, ReportThroughCom,
                         testing::Values(ReportWay{"Interface", reportThroughInterface},
                                         ReportWay{"Dispatch", reportThroughDispatch}),
                         [](const testing::TestParamInfo<ReportWay>& info) { return info.param.name; });

} // namespace
