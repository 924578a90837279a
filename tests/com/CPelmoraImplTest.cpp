/*
 * Tests the analytics object's own code in process. SetUp checks that the module lock count starts
 * at zero and creates the object through CPelmoraImpl::CreateInstance. The tests then check the
 * lock count, the payloads the fake bus library wrote to a scratch calls file, and the lines the
 * capturing logger caught. Events go in as BSTRs from makeBstr. Expected payloads come from
 * buildAnalyticsRecord on the same text, so the comparison follows the product's own record
 * builder. A stub publisher passed as CreateInstance's fourth argument stands in for the bus
 * client to produce out-of-memory failures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "AnalyticsAPI.h"
#include "BstrArgument.h"
#include "Logging/LogLevels.h"
#include "analytics/AnalyticsRecordBuilder.h"
#include "bus/BusLibraryPlacement.h"
#include "com/CPelmoraImpl.h"
#include "com/CPelmoraModule.h"
#include "com/IRecordPublisher.h"
#include "fakes/RecordedCall.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "utils/ComPtr.h"

using namespace PelmoraTests;
using Corvane::Analytics::CPelmoraImpl;
using Corvane::Analytics::IRecordPublisher;
using Vornix::ComPtr;
using Corvane::Com::CPelmoraModule;

namespace {

// The object's own code, linked into this executable: its module lock, the records it
// publishes and its log lines, none of which show from outside the DLL. It publishes through
// the product's bus client to the recording fake bus library, placed where the client looks
// first.
class PelmoraImplObject : public testing::Test {
protected:
    void SetUp() override {
        // The count must start at zero so that the single lock the new object takes shows as
        // exactly 1 in the tests below.
        ASSERT_EQ(0, CPelmoraModule::instance().GetLockCount());
        // No outer unknown is passed, so the object is created unaggregated and analytics holds
        // its reference.
        ASSERT_EQ(S_OK, CPelmoraImpl::CreateInstance(nullptr, IID_IHxClientAnalytics, analytics.putVoid()));
    }

    // Builds the expected payload with the product's own builder, so the tests check that the
    // record is handed on unchanged rather than re-deriving its format.
    static std::wstring recordOf(const std::wstring& event) {
        std::wstring record;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; on failure the empty record is returned and the later comparison fails too.
        EXPECT_TRUE(Corvane::Analytics::buildAnalyticsRecord(event.c_str(), record));
        return record;
    }

    // The payloads the bus library was handed, in order.
    std::vector<std::wstring> published() const {
        std::vector<std::wstring> records;
        for (const RecordedCall& call : RecordedCall::readFile(calls)) {
            // Only publish entries count; any other calls the fake recorded are skipped.
            if (call.entry() == "publish") {
                // A publish entry without a payload shows as an empty string rather than being
                // dropped, so the count still matches the number of calls.
                records.push_back(call.textOf("payload").value_or(L""));
            }
        }
        return records;
    }

    // Members initialise in declaration order: scratch must exist before calls takes a path in it,
    // and calls before recording sets FAKE_BUS_RECORD to it; all of them exist before SetUp
    // creates the object.
    ScratchFolder scratch;
    const std::wstring calls = scratch.pathOf(L"calls.txt");
    const ScopedEnvironment recording{L"FAKE_BUS_RECORD", calls};
    const BusLibraryPlacement placed{BusLibraryPlacement::fakeBus(L"recording")};
    CapturingLogger& log = InstallCapturingLogger();
    ComPtr<IHxClientAnalytics> analytics;
};

TEST_F(PelmoraImplObject, LocksTheModuleWhileItLives) {
    // The one lock is the object's, since the count was zero before SetUp.
    EXPECT_EQ(1, CPelmoraModule::instance().GetLockCount());
    ComPtr<IDispatch> dispatch;
    // The lock belongs to the object, not to one interface pointer: the IDispatch reference keeps
    // it after the IHxClientAnalytics one is released.
    ASSERT_EQ(S_OK, analytics->QueryInterface(IID_IDispatch, dispatch.putVoid()));
    analytics.reset();
    EXPECT_EQ(1, CPelmoraModule::instance().GetLockCount());

    dispatch.reset();
    // Releasing the last reference ends the object and takes its lock off.
    EXPECT_EQ(0, CPelmoraModule::instance().GetLockCount());
}

TEST_F(PelmoraImplObject, FailedCreationLeavesNothingLocked) {
    // The out pointer is made non-null first so the test can see that a failure writes nullptr
    // into it.
    void* object = this;
    EXPECT_EQ(E_NOINTERFACE, CPelmoraImpl::CreateInstance(nullptr, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    object = this;
    // Passing the live object as outer unknown asks for aggregation, which is refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CPelmoraImpl::CreateInstance(analytics.get(), IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);
    // Still 1: only the fixture's object holds a lock, so neither failed creation left one behind.
    EXPECT_EQ(1, CPelmoraModule::instance().GetLockCount());
}

TEST_F(PelmoraImplObject, PublishesTheRecordOfTheEventQuietly) {
    const auto event = makeBstr(validEvent);

    // The first and third arguments are null; only the middle one carries the event.
    EXPECT_EQ(S_OK, analytics->ReportEventData(nullptr, event.get(), nullptr));

    // Exactly one publish, whose payload equals the record built from the same text.
    EXPECT_EQ(std::vector<std::wstring>{recordOf(validEvent)}, published());
    // Only the bus client's progress lines: nothing from the object, nothing that went wrong.
    for (const LogEntry& entry : log.entries()) {
        EXPECT_NE(L"com\\CPelmoraImpl", entry.file) << testing::PrintToString(entry.text);
        EXPECT_EQ(ETWLogging::LOG_LEVEL_NORMAL, entry.level) << testing::PrintToString(entry.text);
    }
}

TEST_F(PelmoraImplObject, InvokePublishesTheEventOfTheMiddleArgument) {
    // A text different from validEvent, so the published list would not match if Invoke took a
    // wrong slot.
    const std::wstring otherEvent = L"{\"UniqueId\":\"other\",\"Tracker.Type\":\"Other\"}";
    const auto middle = makeBstr(validEvent);
    const auto other = makeBstr(otherEvent);
    // DISPPARAMS lists arguments last first, so arguments[1] is the third of four; only it holds
    // the valid event.
    VARIANT arguments[4];
    for (VARIANT& argument : arguments) {
        V_VT(&argument) = VT_BSTR;
        V_BSTR(&argument) = other.get();
    }
    V_BSTR(&arguments[1]) = middle.get();
    // The fields are rgvarg, rgdispidNamedArgs, cArgs and cNamedArgs: four positional arguments
    // and no named ones.
    DISPPARAMS parameters{arguments, nullptr, 4, 0};
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, analytics->QueryInterface(IID_IDispatch, dispatch.putVoid()));

    // No result, exception info or argument-error index is asked for.
    EXPECT_EQ(S_OK, dispatch->Invoke(CPelmoraImpl::reportEventDataId, IID_NULL, 0, DISPATCH_METHOD,
                                     &parameters, nullptr, nullptr, nullptr));

    EXPECT_EQ(std::vector<std::wstring>{recordOf(validEvent)}, published());
}

TEST_F(PelmoraImplObject, EventWithoutRecordPublishesNothingAndWarnsOnce) {
    // Three texts that yield no record: one that is not JSON, one without validEvent's identifier
    // and product, and one whose first character is NUL, kept because makeBstr passes the length.
    const std::vector<std::wstring> events = {L"not json", L"{\"Type\":\"Launch\"}",
                                              std::wstring(L"\0{}", 3)};
    for (const auto& text : events) {
        // Cleared on each pass so the check sees only the lines written by this event's call.
        log.clear();
        const auto event = makeBstr(text);

        // Still S_OK: an event without a record is logged, not a failed call.
        EXPECT_EQ(S_OK, analytics->ReportEventData(nullptr, event.get(), nullptr));

        const auto entries = log.entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(2u, entries[0].level);
        EXPECT_EQ(L"com\\CPelmoraImpl", entries[0].file);
        EXPECT_EQ(L"Corvane::Analytics::CPelmoraImpl::ReportEventData", entries[0].function);
        EXPECT_EQ(L"The event text yields no analytics record; nothing is published.", entries[0].text);
    }
    // Checked after the loop: none of the three events reached the bus.
    EXPECT_TRUE(published().empty());
}

// A publisher that fails the way only running out of memory makes the real one fail.
class FailingPublisher : public IRecordPublisher {
public:
    explicit FailingPublisher(std::function<HRESULT()> failure) : failure_(std::move(failure)) {}
    // Every publish runs the given function, which either throws or returns a failing HRESULT.
    HRESULT publish(const std::wstring&) override { return failure_(); }

private:
    std::function<HRESULT()> failure_;
};

TEST_F(PelmoraImplObject, RunningOutOfMemoryIsReported) {
    const struct {
        const char* what;
        std::function<HRESULT()> failure;
    } cases[] = {
        {"throws", []() -> HRESULT { throw std::bad_alloc(); }},
        {"returns E_OUTOFMEMORY", [] { return E_OUTOFMEMORY; }},
    };
    const auto event = makeBstr(validEvent);
    for (const auto& c : cases) {
        ComPtr<IHxClientAnalytics> failing;
        // A fresh object per case, with the failing publisher as fourth argument in place of the
        // bus client.
        ASSERT_EQ(S_OK, CPelmoraImpl::CreateInstance(nullptr, IID_IHxClientAnalytics, failing.putVoid(),
                                                     std::make_shared<FailingPublisher>(c.failure)));
        // A thrown std::bad_alloc and a returned E_OUTOFMEMORY must both reach the caller as
        // E_OUTOFMEMORY, so the exception is caught inside ReportEventData.
        EXPECT_EQ(E_OUTOFMEMORY, failing->ReportEventData(nullptr, event.get(), nullptr)) << c.what;
    }
}

} // namespace
