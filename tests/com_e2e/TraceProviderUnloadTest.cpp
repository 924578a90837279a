// A host that unloads Pelmora.dll and goes on running must not keep a trace provider whose
// control callback lies in code that is gone: the trace system calls it at the next session
// change. Wine's trace calls keep no registrations, so the DLL's import slots of them lead to
// a recorder here, which plays the trace system and notes each call.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <objbase.h>

#include "AnalyticsAPI.h"
#include "Logging/TracePayloadReader.h"
#include "PelmoraDll.h"
#include "RegisteredServer.h"
#include "ReportCalls.h"
#include "TraceCallRecorder.h"
#include "bus/BusLibraryPlacement.h"
#include "utils/ComApartment.h"
#include "utils/ComPtr.h"

using namespace PelmoraTests;
using Vornix::ComPtr;
using Vornix::ComApartment;

namespace {

const GUID providerId = {0xE16CA450, 0x55CC, 0x11E0, {0xB8, 0xAF, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
const std::wstring noClientLine =
    L"Failed to create message bus client. Caught ModuleException - what: Failed to load library.";

// Whether the session got the DLL's own line about the missing bus library.
bool SessionGotTheNoClientLine(const TraceCallRecorder& recorder) {
    const auto events = recorder.Events();
    return std::any_of(events.begin(), events.end(), [&](const TraceCallRecorder::Event& sent) {
        ETWLogging::TraceRecord record;
        return sent.session == recorder.Session() && TracePayloadReader(sent.payload).Read(record).empty() &&
               record.messageText == noClientLine && record.libraryFileName == L"Pelmora.dll";
    });
}

class TraceProviderUnload : public RegisteredServer {
protected:
    void SetUp() override {
        RegisteredServer::SetUp();
        ASSERT_EQ(INVALID_FILE_ATTRIBUTES,
                  GetFileAttributesW((BusLibraryPlacement::executableFolder() + L"EventRelay.dll").c_str()));
        ASSERT_FALSE(PelmoraDll::mapped()) << "held by someone else, the DLL would not really be unloaded";
    }

    // Two reports without a bus library, each logging why no client was made: the first
    // registers the provider, the second's lines go to the session enabled between them.
    static void ReportAroundASessionStart(IHxClientAnalytics& analytics, TraceCallRecorder& recorder) {
        ASSERT_EQ(S_OK, reportThroughInterface(analytics, sampleEvent));
        ASSERT_EQ(1u, recorder.Registrations().size()) << "the report's log lines registered no provider";
        ASSERT_EQ(0u, recorder.EnableSession(1));
        ASSERT_EQ(S_OK, reportThroughInterface(analytics, sampleEvent));
        EXPECT_TRUE(SessionGotTheNoClientLine(recorder));
    }

    static void ExpectUnregisteredBeforeTheCodeWent(const TraceCallRecorder& recorder) {
        EXPECT_FALSE(PelmoraDll::mapped());
        const auto registrations = recorder.Registrations();
        ASSERT_EQ(1u, registrations.size());
        EXPECT_TRUE(IsEqualGUID(providerId, registrations[0].provider));
        EXPECT_TRUE(registrations[0].callbackInModule);
        const auto unregistrations = recorder.Unregistrations();
        ASSERT_EQ(1u, unregistrations.size()) << "the trace system would still call into the unloaded DLL";
        EXPECT_EQ(registrations[0].handle, unregistrations[0].handle);
        EXPECT_TRUE(unregistrations[0].callbackStillMapped);
        // The same look now finds the code gone.
        EXPECT_FALSE(recorder.InModuleImage(reinterpret_cast<const void*>(registrations[0].callback)));
    }

    const ComApartment apartment{COINIT_APARTMENTTHREADED};
};

TEST_F(TraceProviderUnload, FreeLibraryUnregistersTheProviderWhileItsCodeIsStillMapped) {
    auto dll = std::make_unique<PelmoraDll>();
    TraceCallRecorder recorder(dll->module());
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, dll->getClassObject(CLSID_AnalyticsAPI, IID_IClassFactory, factory.putVoid()));
        ComPtr<IHxClientAnalytics> analytics;
        ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid()));
        ASSERT_NO_FATAL_FAILURE(ReportAroundASessionStart(*analytics.get(), recorder));
    }

    dll.reset();

    ExpectUnregisteredBeforeTheCodeWent(recorder);
}

TEST_F(TraceProviderUnload, CoFreeUnusedLibrariesUnregistersTheProviderWhileItsCodeIsStillMapped) {
    ComPtr<IHxClientAnalytics> analytics;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AnalyticsAPI, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IHxClientAnalytics, analytics.putVoid()));
    const HMODULE module = GetModuleHandleW(PelmoraDll::defaultPath().c_str());
    ASSERT_NE(nullptr, module);
    TraceCallRecorder recorder(module);
    ASSERT_NO_FATAL_FAILURE(ReportAroundASessionStart(*analytics.get(), recorder));

    analytics.reset();
    CoFreeUnusedLibrariesEx(0, 0);

    ExpectUnregisteredBeforeTheCodeWent(recorder);
}

} // namespace
