// Hosts that let COM free unused libraries load and unload Pelmora.dll again and again. A
// process has only about 1,088 TLS indexes, so every unload must give back what the load took,
// handles and memory included.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "FreeTlsIndexes.h"
#include "MessageLogFile.h"
#include "OpenHandleCount.h"
#include "PelmoraDll.h"
#include "PrivateBytes.h"
#include "RegisteredServer.h"
#include "ReportCalls.h"
#include "bus/BusLibraryPlacement.h"
#include "support/FullPath.h"
#include "utils/ComPtr.h"
#include "utils/ComApartment.h"

using namespace PelmoraTests;
using Vornix::ComPtr;
using Vornix::ComApartment;

namespace {

// Well below what a few thousand cycles would keep if each kept even a page (several MB), and
// well above what the process itself may still take meanwhile (Wine's loader, COM's caches).
constexpr long long keptMemoryLimit = 1024 * 1024;

// How much the process's private bytes grew since the baseline; negative when they shrank.
long long privateBytesGrownSince(SIZE_T baseline) {
    return static_cast<long long>(privateBytes()) - static_cast<long long>(baseline);
}

// Loads the DLL, reports one event through a fresh object and unloads the DLL again.
HRESULT reportThroughFreshLoad() {
    const PelmoraDll dll;
    ComPtr<IClassFactory> factory;
    HRESULT result = dll.getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid());
    if (FAILED(result)) {
        return result;
    }
    ComPtr<IHxClientAnalytics> analytics;
    result = factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid());
    return FAILED(result) ? result : reportThroughInterface(*analytics.get(), sampleEvent);
}

TEST(Reloading, TwoThousandLoadsKeepNoTlsIndexNorHandleAndTheDllStillReports) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    const MessageLogFile log;
    const BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());
    ASSERT_FALSE(PelmoraDll::mapped()) << "held by someone else, the DLL would not really be reloaded";
    // The first report also takes what the process keeps for good (COM, RPC).
    ASSERT_EQ(S_OK, reportThroughFreshLoad());
    const int freeBefore = freeTlsIndexes();
    const DWORD handlesBefore = openHandleCount();

    int stillMapped = 0;
    for (int i = 0; i < 2000; ++i) {
        { const PelmoraDll dll; }
        stillMapped += PelmoraDll::mapped() ? 1 : 0;
    }
    // The threads runtime's record of the loading thread (an event and a thread handle) too.
    EXPECT_EQ(handlesBefore, openHandleCount());
    EXPECT_EQ(S_OK, reportThroughFreshLoad());

    EXPECT_EQ(0, stillMapped);
    EXPECT_FALSE(PelmoraDll::mapped());
    EXPECT_EQ(freeBefore, freeTlsIndexes());
    EXPECT_EQ(std::vector<LoggedMessage>(2, publishedRecord(sampleRecord)), log.messages());
}

struct BuiltDll {
    const char* name;
    std::wstring (*path)();
};

std::ostream& operator<<(std::ostream& out, const BuiltDll& dll) { return out << dll.name; }

// Every DLL we build, shipped or loaded by the tests: the bus library is loaded per report.
const BuiltDll builtDlls[] = {
    {"Pelmora", [] { return PelmoraDll::defaultPath(); }},
    {"DevelopmentBus", [] { return BusLibraryPlacement::developmentBus(); }},
    {"RecordingFakeBus", [] { return BusLibraryPlacement::fakeBus(L"recording"); }},
    {"FailingFakeBus", [] { return BusLibraryPlacement::fakeBus(L"publish-fails"); }},
    {"VersionedLibrary", [] { return BusLibraryPlacement::executableFolder() + L"..\\VersionedLibrary.dll"; }},
};

class LoadingEveryDll : public testing::TestWithParam<BuiltDll> {};

TEST_P(LoadingEveryDll, FourThousandLoadsAndFreesKeepNoTlsIndexHandleNorMemory) {
    constexpr int cycles = 4000;
    const std::wstring path = fullPath(GetParam().path());
    const auto loadAndFree = [&path] {
        const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module == nullptr) {
            return false;
        }
        FreeLibrary(module);
        return GetModuleHandleW(path.c_str()) == nullptr;
    };
    ASSERT_TRUE(loadAndFree()) << "not loadable, or held by someone else: " << testing::PrintToString(path);
    const int freeBefore = freeTlsIndexes();
    const DWORD handlesBefore = openHandleCount();
    const SIZE_T memoryBefore = privateBytes();

    int failed = 0;
    for (int i = 0; i < cycles; ++i) {
        failed += loadAndFree() ? 0 : 1;
    }

    EXPECT_EQ(0, failed);
    EXPECT_LT(privateBytesGrownSince(memoryBefore), keptMemoryLimit);
    EXPECT_EQ(freeBefore, freeTlsIndexes());
    EXPECT_EQ(handlesBefore, openHandleCount());
}

INSTANTIATE_TEST_SUITE_P(Reloading, LoadingEveryDll, testing::ValuesIn(builtDlls),
                         [](const testing::TestParamInfo<BuiltDll>& info) { return std::string(info.param.name); });

// The object loads and frees the bus library for every report.
TEST(Reloading, TwoThousandReportsThroughOneObjectKeepNoTlsIndexNorHandle) {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    const MessageLogFile log;
    const BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());
    const PelmoraDll dll;
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, dll.getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid()));
    ComPtr<IHxClientAnalytics> analytics;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid()));
    ASSERT_EQ(S_OK, reportThroughInterface(*analytics.get(), sampleEvent));
    const int freeBefore = freeTlsIndexes();
    const DWORD handlesBefore = openHandleCount();

    int failed = 0;
    for (int i = 0; i < 2000; ++i) {
        failed += reportThroughInterface(*analytics.get(), sampleEvent) == S_OK ? 0 : 1;
    }

    EXPECT_EQ(0, failed);
    EXPECT_FALSE(BusLibraryPlacement::loaded());
    EXPECT_EQ(freeBefore, freeTlsIndexes());
    EXPECT_EQ(handlesBefore, openHandleCount());
    EXPECT_EQ(std::vector<LoggedMessage>(2001, publishedRecord(sampleRecord)), log.messages());
}

// What an idle host does: create, release, and let COM free the library at once.
class ComReloading : public RegisteredServer {};

TEST_F(ComReloading, CreateReportReleaseAndFreeUnusedLibrariesKeepNoTlsIndexHandleNorMemory) {
    constexpr int cycles = 2000;
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    const MessageLogFile log;
    const BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());
    const auto cycle = [] {
        ComPtr<IHxClientAnalytics> analytics;
        HRESULT result = CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IHxClientAnalytics, analytics.putVoid());
        if (SUCCEEDED(result)) {
            result = reportThroughInterface(*analytics.get(), sampleEvent);
        }
        analytics.reset();
        CoFreeUnusedLibrariesEx(0, 0);
        return result;
    };
    ASSERT_EQ(S_OK, cycle());
    ASSERT_FALSE(PelmoraDll::mapped()) << "COM did not free the library";
    const int freeBefore = freeTlsIndexes();
    const DWORD handlesBefore = openHandleCount();
    const SIZE_T memoryBefore = privateBytes();

    int failed = 0;
    for (int i = 0; i < cycles; ++i) {
        failed += cycle() == S_OK && !PelmoraDll::mapped() ? 0 : 1;
    }

    EXPECT_EQ(0, failed);
    EXPECT_LT(privateBytesGrownSince(memoryBefore), keptMemoryLimit);
    EXPECT_EQ(freeBefore, freeTlsIndexes());
    EXPECT_EQ(handlesBefore, openHandleCount());
    EXPECT_EQ(cycles + 1, static_cast<int>(log.messages().size()));
}

} // namespace
