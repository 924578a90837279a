// A bus library that throws a C++ exception, reached through real COM in a host process of its
// own: on x64 the report still succeeds, and the host finishes with the library's exception
// before it unloads the library whose code destroys it. On x86 the exception never reaches the
// host's code: the library's own runtime ends the process, as it does for a catch written
// directly around the call (the control below).

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "RegisteredServer.h"
#include "ReportCalls.h"
#include "bus/BusLibraryPlacement.h"
#include "businterface/BusLibraryInterface.h"
#include "fakes/RecordedCall.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"
#include "utils/ComApartment.h"
#include "utils/ComPtr.h"

using namespace PelmoraTests;
using Vornix::ComPtr;

namespace {

constexpr const wchar_t* hostVariable = L"PELMORA_TEST_THROWING_BUS_HOST";
constexpr DWORD hostPassed = 0;
#ifdef _WIN64
constexpr bool exceptionReachesTheHost = true;
#else
// Each module unwinds with the tables of its own statically linked runtime (DWARF-2 on i686):
// the library's finds no frame of ours, so its runtime calls std::terminate, whose abort ends
// the process with exit code 3 before any catch of ours can run.
constexpr bool exceptionReachesTheHost = false;
constexpr DWORD hostAborted = 3;
#endif

// The entries as the fake recorded them, a throwing one marked " threw".
std::vector<std::string> entriesOf(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> entries;
    for (const RecordedCall& call : calls) {
        entries.push_back(call.entry() + (call.has("threw") ? " threw" : ""));
    }
    return entries;
}

// What a host that survives records; one that the throw ends records up to the throw, and the
// library's unload at the process's exit.
DWORD expectedExit() {
#ifdef _WIN64
    return hostPassed;
#else
    return hostAborted;
#endif
}

std::vector<std::string> expectedCalls(std::vector<std::string> survived) {
    if (exceptionReachesTheHost) {
        return survived;
    }
    const auto thrown = std::find_if(survived.begin(), survived.end(), [](const std::string& entry) {
        return entry.find(" threw") != std::string::npos;
    });
    std::vector<std::string> ended(survived.begin(), thrown == survived.end() ? thrown : thrown + 1);
    ended.push_back("unloaded");
    return ended;
}

std::vector<std::string> recordedCalls(const ScratchFolder& scratch) {
    return entriesOf(RecordedCall::readFile(scratch.pathOf(L"calls.txt")));
}

bool runsAsHost() {
    return GetEnvironmentVariableW(hostVariable, nullptr, 0) != 0;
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

std::wstring throwingVariant(const std::string& entry) {
    return BusLibraryPlacement::fakeBus(L"throws-in-" + std::wstring(entry.begin(), entry.end()));
}

class ThrowingBusLibrary : public RegisteredServer, public testing::WithParamInterface<ThrowingEntry> {
protected:
    ScratchFolder scratch;
    ScopedEnvironment recording{L"FAKE_BUS_RECORD", scratch.pathOf(L"calls.txt")};
    ScopedEnvironment host{hostVariable, L"1"};
};

// A host that dies ends with the code of its fault; one whose report failed ends with 1.
TEST_P(ThrowingBusLibrary, TheReportSucceedsAndTheFaultIsDestroyedBeforeTheLibraryGoes) {
    BusLibraryPlacement placed(throwingVariant(GetParam().entry));

    ChildProcess reporter(L"ThrowingBusLibraryHost.ReportsOnce");

    EXPECT_EQ(expectedExit(), reporter.waitForExit());
    EXPECT_EQ(expectedCalls(GetParam().calls), recordedCalls(scratch));
}

INSTANTIATE_TEST_SUITE_P(Entries, ThrowingBusLibrary, testing::ValuesIn(throwingEntries),
                         [](const testing::TestParamInfo<ThrowingEntry>& info) { return info.param.entry; });

// The control: no product code at all, a catch of everything written around the call itself.
TEST(ThrowingBusLibraryControl, ACatchAroundTheCallItselfSeesTheExceptionOnlyOnX64) {
    ScratchFolder scratch;
    ScopedEnvironment recording{L"FAKE_BUS_RECORD", scratch.pathOf(L"calls.txt")};
    ScopedEnvironment host{hostVariable, L"1"};

    ChildProcess caller(L"ThrowingBusLibraryHost.CatchesAroundTheCall");

    EXPECT_EQ(expectedExit(), caller.waitForExit());
    EXPECT_EQ(expectedCalls({"CreateObject threw", "faultDestroyed", "unloaded"}), recordedCalls(scratch));
}

// The hosts below run only as children of the tests above.
TEST(ThrowingBusLibraryHost, CatchesAroundTheCall) {
    if (!runsAsHost()) {
        GTEST_SKIP() << "runs only as a child of ThrowingBusLibraryControl";
    }
    const HMODULE library = LoadLibraryW(throwingVariant("CreateObject").c_str());
    ASSERT_NE(nullptr, library);
    const auto createObject = reinterpret_cast<Corvane::BusCreateObjectFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, Corvane::BUS_EXPORT_CREATE_OBJECT)));
    ASSERT_NE(nullptr, createObject);
    try {
        createObject(Corvane::BUS_FUNCTIONS_VERSION);
        ADD_FAILURE() << "CreateObject did not throw";
    } catch (...) {
    }
    FreeLibrary(library);
}

// One report through COM, as a client makes it.
TEST(ThrowingBusLibraryHost, ReportsOnce) {
    if (!runsAsHost()) {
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
