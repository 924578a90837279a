// A signed Pelmora.dll publishes only through a bus library signed by its own signer: any other
// file found beside the host is refused before it is mapped (error 5), and the report still
// succeeds. The signed copy made by the fixture signed_binaries is loaded by its full path,
// never registered, and unloaded after every case, so that each case starts with a fresh DLL
// and no later test of this process finds it mapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "Logging/TracePayloadReader.h"
#include "MessageLogFile.h"
#include "ModuleLoadWatch.h"
#include "PelmoraDll.h"
#include "ReportCalls.h"
#include "TraceCallRecorder.h"
#include "bus/BusLibraryPlacement.h"
#include "support/FullPath.h"
#include "utils/ComApartment.h"
#include "utils/ComPtr.h"

using namespace PelmoraTests;
using Vornix::ComPtr;
using Vornix::ComApartment;

namespace {

const std::wstring refusedLoadLine = L"LoadLibrary Failed. GLE: 5";

struct BusLibraryCase {
    const char* name;
    const wchar_t* source; // relative to the test executable's folder
    bool changedAfterSigning;
    bool accepted;
};

void PrintTo(const BusLibraryCase& bus, std::ostream* out) {
    *out << bus.name;
}

const BusLibraryCase busLibraries[] = {
    {"SignedBySameSigner", L"..\\signing\\eventrelay-A\\EventRelay.dll", false, true},
    {"SignedByOtherSigner", L"..\\signing\\eventrelay-B\\EventRelay.dll", false, false},
    {"Unsigned", L"..\\..\\tools\\eventrelay\\EventRelay.dll", false, false},
    {"SignedBySameSignerThenChanged", L"..\\signing\\eventrelay-A\\EventRelay.dll", true, false},
};

std::wstring signedPelmora() {
    return fullPath(BusLibraryPlacement::executableFolder() + L"..\\signing\\pelmora-A\\Pelmora.dll");
}

bool signedPelmoraMapped() {
    return GetModuleHandleW(signedPelmora().c_str()) != nullptr;
}

std::wstring placedBusLibrary() {
    return BusLibraryPlacement::executableFolder() + L"EventRelay.dll";
}

// A byte of the DOS stub's text: the signature's digest covers it, the loader never reads it.
void changeAByteOf(const std::wstring& path) {
    std::fstream file(std::filesystem::path(path), std::ios::in | std::ios::out | std::ios::binary);
    char byte = 0;
    file.seekg(80);
    file.get(byte);
    file.seekp(80);
    file.put(static_cast<char>(~byte));
    ASSERT_TRUE(file.flush().good()) << "cannot change " << testing::PrintToString(path);
}

bool isRefusedLoadLine(const TraceCallRecorder::Event& sent, TRACEHANDLE session) {
    ETWLogging::TraceRecord line;
    return sent.session == session && TracePayloadReader(sent.payload).Read(line).empty() &&
           line.messageText == refusedLoadLine && line.function == L"Corvane::DllAPI::loadLibrary" &&
           line.libraryFileName == L"Pelmora.dll";
}

class SignedReport : public testing::TestWithParam<BusLibraryCase> {
protected:
    void SetUp() override {
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(signedPelmora().c_str()))
            << "made by the fixture signed_binaries";
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(placedBusLibrary().c_str()));
        ASSERT_FALSE(signedPelmoraMapped()) << "held by someone else, the DLL would not start afresh";
        dll_ = std::make_unique<PelmoraDll>(signedPelmora());
        recorder_.emplace(dll_->module());
    }

    void TearDown() override {
        // The DLL goes while the recorder still answers the trace calls of its unload.
        dll_.reset();
        recorder_.reset();
        EXPECT_FALSE(signedPelmoraMapped()) << "the signed DLL stayed mapped after FreeLibrary";
    }

    ComPtr<IHxClientAnalytics> createObject() const {
        ComPtr<IClassFactory> factory;
        ComPtr<IHxClientAnalytics> analytics;
        EXPECT_EQ(S_OK, dll_->getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid()));
        if (factory) {
            EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid()));
        }
        return analytics;
    }

    // A report without a bus library logs an error, and the logger made for it registers the
    // trace provider; from then on the DLL's log lines reach the recorder's session.
    void EnableTraceSession(IHxClientAnalytics& analytics) {
        ASSERT_EQ(S_OK, reportThroughInterface(analytics, sampleEvent));
        ASSERT_EQ(1u, recorder_->Registrations().size()) << "the DLL registered no trace provider";
        ASSERT_EQ(0u, recorder_->EnableSession(1));
    }

    bool SessionGotARefusedLoad() const {
        const auto events = recorder_->Events();
        return std::any_of(events.begin(), events.end(), [&](const TraceCallRecorder::Event& sent) {
            return isRefusedLoadLine(sent, recorder_->Session());
        });
    }

    const ComApartment apartment_{COINIT_APARTMENTTHREADED};
    std::unique_ptr<PelmoraDll> dll_;
    std::optional<TraceCallRecorder> recorder_;
};

TEST_P(SignedReport, PublishesOnlyThroughABusLibrarySignedLikeItself) {
    const BusLibraryCase& bus = GetParam();
    const MessageLogFile log;
    ComPtr<IHxClientAnalytics> analytics = createObject();
    ASSERT_TRUE(analytics);
    ASSERT_NO_FATAL_FAILURE(EnableTraceSession(*analytics.get()));
    const BusLibraryPlacement placed(fullPath(BusLibraryPlacement::executableFolder() + bus.source));
    if (bus.changedAfterSigning) {
        ASSERT_NO_FATAL_FAILURE(changeAByteOf(placedBusLibrary()));
    }
    const ModuleLoadWatch loads;

    EXPECT_EQ(S_OK, reportThroughInterface(*analytics.get(), sampleEvent));

    const auto published =
        bus.accepted ? std::vector<LoggedMessage>{publishedRecord(sampleRecord)} : std::vector<LoggedMessage>{};
    EXPECT_EQ(published, log.messages());
    EXPECT_EQ(bus.accepted, loads.sawLoadOf(L"EventRelay.dll")) << "whether the bus library was mapped";
    EXPECT_EQ(!bus.accepted, SessionGotARefusedLoad()) << "whether the load was refused with error 5";
}

INSTANTIATE_TEST_SUITE_P(BusLibraries, SignedReport, testing::ValuesIn(busLibraries),
                         [](const testing::TestParamInfo<BusLibraryCase>& info) { return info.param.name; });

} // namespace
