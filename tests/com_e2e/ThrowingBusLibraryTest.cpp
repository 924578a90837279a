// A bus library that throws a C++ exception, reached through real COM in a host process of its
// own: the report still succeeds, and the host finishes with the library's exception before
// it unloads the library whose code destroys it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "RegisteredServer.h"
#include "ReportCalls.h"
#include "bus/BusLibraryPlacement.h"
#include "fakes/RecordedCall.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "utils/ComApartment.h"
#include "utils/ComPtr.h"

using namespace PelmoraTests;
using Corvane::Com::ComPtr;

namespace {

constexpr const wchar_t* hostVariable = L"PELMORA_TEST_THROWING_BUS_HOST";
constexpr DWORD hostPassed = 0;

// The entries as the fake recorded them, a throwing one marked " threw".
std::vector<std::string> entriesOf(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> entries;
    for (const RecordedCall& call : calls) {
        entries.push_back(call.entry() + (call.has("threw") ? " threw" : ""));
    }
    return entries;
}

struct ThrowingEntry {
    const char* entry;
    std::vector<std::string> calls;
};

void PrintTo(const ThrowingEntry& throwing, std::ostream* out) {
    *out << throwing.entry;
}

// The client withdraws its reply callback once itself and once more through its binding.
const ThrowingEntry throwingEntries[] = {
    {"CreateObject", {"CreateObject threw", "faultDestroyed", "unloaded"}},
    {"acquireHandle", {"CreateObject", "acquireHandle threw", "faultDestroyed", "unloaded"}},
    {"publish",
     {"CreateObject", "acquireHandle", "publish threw", "faultDestroyed", "cancelReplies", "cancelReplies",
      "releaseHandle", "unloaded"}},
    {"cancelReplies",
     {"CreateObject", "acquireHandle", "publish", "cancelReplies threw", "faultDestroyed",
      "cancelReplies threw", "faultDestroyed", "releaseHandle", "unloaded"}},
    {"releaseHandle",
     {"CreateObject", "acquireHandle", "publish", "cancelReplies", "cancelReplies", "releaseHandle threw",
      "faultDestroyed", "unloaded"}},
};

class ThrowingBusLibrary : public RegisteredServer, public testing::WithParamInterface<ThrowingEntry> {
protected:
    ScratchFolder scratch;
    ScopedEnvironment recording{L"FAKE_BUS_RECORD", scratch.pathOf(L"calls.txt")};
    ScopedEnvironment host{hostVariable, L"1"};
};

// A host that dies ends with the code of its fault; one whose report failed ends with 1.
TEST_P(ThrowingBusLibrary, TheReportSucceedsAndTheFaultIsDestroyedBeforeTheLibraryGoes) {
    const std::string entry = GetParam().entry;
    BusLibraryPlacement placed(
        BusLibraryPlacement::fakeBus(L"throws-in-" + std::wstring(entry.begin(), entry.end())));

    ChildProcess reporter(L"ThrowingBusLibraryHost.*");

    EXPECT_EQ(hostPassed, reporter.waitForExit());
    EXPECT_EQ(GetParam().calls, entriesOf(RecordedCall::readFile(scratch.pathOf(L"calls.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Entries, ThrowingBusLibrary, testing::ValuesIn(throwingEntries),
                         [](const testing::TestParamInfo<ThrowingEntry>& info) { return info.param.entry; });

// The host: one report through COM, as a client makes it. Runs only as the child of the test above.
TEST(ThrowingBusLibraryHost, ReportsOnce) {
    if (GetEnvironmentVariableW(hostVariable, nullptr, 0) == 0) {
        GTEST_SKIP() << "runs only as a child of ThrowingBusLibrary";
    }
    Vornix::ComApartment apartment{COINIT_APARTMENTTHREADED};
    ComPtr<IHxClientAnalytics> analytics;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IHxClientAnalytics, analytics.putVoid()));

    EXPECT_EQ(S_OK, reportThroughInterface(*analytics.get(), sampleEvent));

    EXPECT_FALSE(BusLibraryPlacement::loaded());
}

} // namespace
