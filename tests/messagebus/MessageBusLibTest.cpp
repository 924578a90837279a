/*
 * Checks the binding that loads the bus library, asks it for a function table and a handle, and at
 * its end withdraws replies, releases the handle and lets the library go. A small DLL is really
 * loaded, but its export lookup is redirected to the in-process RecordingBus. The bus's settings
 * for statuses, handles, null entries and throws pick each case, and its recorded calls are
 * compared in full. Each test also compares the log lines, treats the constructor's timer record
 * apart, and checks that the library object is gone and the DLL unmapped, which SetUp requires
 * before every test.
 */
#include "messagebus/MessageBusLib.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/LogLevels.h"
#include "RecordingBus.h"
#include "messagebus/MessageBusShimImpl.h"
#include "status/ModuleException.h"
#include "support/CapturingLogger.h"
#include "support/LogLine.h"

namespace {

using namespace Corvane;
using PelmoraTests::LogLine;
using PelmoraTests::RecordingBus;
using Call = RecordingBus::Call;
using Calls = std::vector<Call>;
using Lines = std::vector<LogLine>;

constexpr const wchar_t* libraryName = L"VersionedLibrary.dll";
const BusHandle ownHandle = RecordingBus::defaultHandle;

void unusedExport() {}

FARPROC exportOf(void (*function)()) {
    return reinterpret_cast<FARPROC>(function);
}

// Loads our small test DLL for real, but binds its bus exports to the in-process RecordingBus.
class InProcessBusLoader : public DllLoader {
public:
    // Only the create-object export leads to the recording bus; any other name gets a non-null
    // function that does nothing, so no lookup fails here.
    FARPROC getProcAddress(HMODULE, const char* name) override {
        if (std::strcmp(name, BUS_EXPORT_CREATE_OBJECT) == 0) {
            return exportOf(reinterpret_cast<void (*)()>(&RecordingBus::createObject));
        }
        return exportOf(unusedExport);
    }
};

// Non-null only while the test DLL is loaded in this process; SetUp requires it unloaded before
// each test, and every test checks it again after the binding is gone.
bool isMapped() {
    return GetModuleHandleW(libraryName) != nullptr;
}

// The binding's first call asks for the function table, passing BUS_FUNCTIONS_VERSION as the
// index, with no handle yet.
Call createObject() {
    Call call = Call::of("CreateObject", nullptr);
    call.index = BUS_FUNCTIONS_VERSION;
    return call;
}

// Withdrawing replies names the same onBusReply callback that requests register, on the given
// handle.
Call cancelReplies(BusHandle handle) {
    Call call = Call::of("cancelReplies", handle);
    call.replyCallback = MessageBusShimImpl::onBusReply;
    return call;
}

class MessageBusLibTest : public testing::Test {
protected:
    PelmoraTests::CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
    RecordingBus& bus = RecordingBus::instance();
    const std::shared_ptr<Message> message =
        Message::create(L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", L"{}");
    // Weak, so expired() shows whether the binding let go of the last reference to the library
    // object.
    std::weak_ptr<SharedLibrary> watchedLibrary;

    void SetUp() override {
        ASSERT_FALSE(isMapped()) << "left loaded by an earlier test";
        bus.reset();
    }

    // The test DLL beside the executable, found through the host-folder macro.
    std::shared_ptr<SharedLibrary> boundLibrary() {
        // The lookup goes through InProcessBusLoader, so the DLL is loaded but its bus functions
        // are the recording bus's.
        auto library = std::make_shared<SharedLibrary>(SharedLibraryInfo{libraryName, {L"$(App.Folder)"}},
                                                       std::make_shared<InProcessBusLoader>());
        watchedLibrary = library;
        // Lines logged while the library object is made are dropped, so later checks see only the
        // binding's own lines.
        log.clear();
        return library;
    }

    // The binding's lines; the timer's record, which carries times, is checked and taken off the end.
    Lines bindingLines() const {
        // The timer record is expected last, after every other line of the constructor, including
        // the lines of a failed binding.
        Lines lines = logLinesOf(log);
        if (lines.empty()) {
            ADD_FAILURE() << "no timer record";
            return lines;
        }
        const LogLine& timer = lines.back();
        EXPECT_EQ(L"performance\\PerfTimer", timer.file);
        // rfind at position 0 yields 0 only when the text starts with this prefix, so the varying
        // times after it are ignored.
        EXPECT_EQ(0u, timer.text.rfind(L"Q4VXPerfTimer|MessageBusLib::MessageBusLib|", 0)) << timer.text;
        lines.pop_back();
        return lines;
    }
};

TEST_F(MessageBusLibTest, BindsOnceAndAtTheEndWithdrawsRepliesReleasesTheHandleAndUnloads) {
    {
        MessageBusLib binding(boundLibrary());
        // A successful binding logs nothing but its timer record.
        EXPECT_EQ(Lines{}, bindingLines());
        EXPECT_EQ(MODULE_STATUS_PARTIAL_SUCCESS, binding.publish(message));
        // Cleared so that the emptiness checked after the block shows that destruction logs
        // nothing.
        log.clear();
    }
    // Construction asks for the table and a handle; destruction first withdraws replies and then
    // releases the handle, all on the one handle the bus gave.
    const Calls expected = {
        createObject(), Call::of("acquireHandle", nullptr),
        Call::of("publish", ownHandle)
            .withMessage(&message->getHeader(), L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", L"{}"),
        cancelReplies(ownHandle), Call::of("releaseHandle", ownHandle)};
    EXPECT_EQ(expected, bus.calls);
    // Once the binding is gone nothing else holds the library object, and the DLL is unloaded.
    EXPECT_TRUE(watchedLibrary.expired());
    EXPECT_FALSE(isMapped());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(MessageBusLibTest, AFailedBindingIsLoggedThrownAndUnloadsTheLibrary) {
    struct Case {
        const char* what;
        bool offersTable;
        MODULE_STATUS acquireStatus;
        BusHandle acquiredHandle;
        std::string error;
        LogLine line;
        Calls calls;
    };
    const wchar_t* constructor = L"Corvane::MessageBusLib::MessageBusLib";
    const Case cases[] = {
        {"no functions table",
         false,
         MODULE_STATUS_SUCCESS,
         ownHandle,
         "Failed to get message bus functions object",
         {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
          L"Failed to get message bus functions object. Throwing ModuleException."},
         {createObject()}},
        {"no handle",
         true,
         MODULE_STATUS_NO_MEMORY,
         nullptr,
         "Failed to get message bus handle",
         {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
          L"Failed to get message bus handle. Error code: MODULE_STATUS_NO_MEMORY(2147483657). Throwing "
          L"ModuleException."},
         {createObject(), Call::of("acquireHandle", nullptr)}},
        {"a null handle reported as success",
         true,
         MODULE_STATUS_SUCCESS,
         nullptr,
         "Invalid message bus handle",
         {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusShimImpl",
          L"Corvane::MessageBusShimImpl::MessageBusShimImpl",
          L"Invalid message bus handle. Throwing ModuleException."},
         {createObject(), Call::of("acquireHandle", nullptr)}},
    };
    // Each case starts from a reset bus, since the previous case's settings and calls would
    // otherwise remain.
    for (const Case& failure : cases) {
        bus.reset();
        bus.offersTable = failure.offersTable;
        bus.acquireStatus = failure.acquireStatus;
        // A null handle with a success status is not caught by the binding itself: the shim
        // refuses it, so the line comes from MessageBusShimImpl.
        bus.acquiredHandle = failure.acquiredHandle;
        try {
            MessageBusLib binding(boundLibrary());
            ADD_FAILURE() << "no exception for " << failure.what;
        } catch (const ModuleException& error) {
            EXPECT_EQ(failure.error, error.what());
        }
        EXPECT_EQ(Lines{failure.line}, bindingLines()) << failure.what;
        // No cancelReplies or releaseHandle is recorded, since a binding whose constructor throws
        // never runs its destructor; the library is released and unloaded all the same.
        EXPECT_EQ(failure.calls, bus.calls) << failure.what;
        EXPECT_TRUE(watchedLibrary.expired()) << failure.what;
        EXPECT_FALSE(isMapped()) << failure.what;
    }
}

// A call through a null entry would end the host: the table is refused before its first use.
TEST_F(MessageBusLibTest, ATableWithANullEntryIsRefusedBeforeAnyCallThroughIt) {
    const char* entries[] = {"acquireHandle", "releaseHandle",   "publish",     "request",
                             "subscribe",     "subscribeFilter", "unsubscribe", "cancelReplies"};
    const LogLine refused = {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusShimImpl",
                             L"Corvane::MessageBusShimImpl::MessageBusShimImpl",
                             L"Invalid message bus functions object. Throwing ModuleException."};
    // One run per table slot; each blanks the slot at that index and labels the run with the name
    // at that index.
    for (int entry = 0; entry < 8; ++entry) {
        bus.reset();
        bus.nullEntry = entry;
        try {
            MessageBusLib binding(boundLibrary());
            ADD_FAILURE() << "no exception without " << entries[entry];
        } catch (const ModuleException& error) {
            EXPECT_STREQ("Invalid message bus functions object", error.what()) << entries[entry];
        }
        EXPECT_EQ(Lines{refused}, bindingLines()) << entries[entry];
        // The calls end at CreateObject: no handle is acquired once the table is refused.
        EXPECT_EQ(Calls{createObject()}, bus.calls) << entries[entry];
        EXPECT_TRUE(watchedLibrary.expired()) << entries[entry];
        EXPECT_FALSE(isMapped()) << entries[entry];
    }
}

TEST_F(MessageBusLibTest, AnInjectedShimGetsEveryCallWhileTheBindingKeepsItsOwnHandle) {
    // A non-null value distinct from the bus's own handle, so the recorded calls show which handle
    // each operation used.
    const BusHandle shimHandle = reinterpret_cast<BusHandle>(0x5117);
    ReplyFunction replies;
    MessageHandler handler;
    {
        // The binding still acquires and later releases its own handle, but every operation goes
        // through the injected shim.
        MessageBusLib binding(boundLibrary(), std::make_shared<MessageBusShimImpl>(shimHandle, bus.table()));
        EXPECT_EQ(MODULE_STATUS_PARTIAL_SUCCESS, binding.publish(message));
        EXPECT_EQ(MODULE_STATUS_NO_SUBSCRIBERS, binding.request(message, 41, &replies, 5000));
        EXPECT_EQ(MODULE_STATUS_INVALID_STATE, binding.cancelReplies());
        // Each result is the recording bus's reply, passed back unchanged; 7 and 8 are the ids it
        // returns for the two subscriptions.
        EXPECT_EQ(7u, binding.subscribe(L"Analytics.v1.AddRecord", &handler));
        EXPECT_EQ(8u, binding.subscribeFilter(L"Analytics.*", &handler));
        EXPECT_EQ(MODULE_STATUS_NOT_FOUND, binding.unsubscribe(7));
    }
    const Call published =
        Call::of("publish", shimHandle)
            .withMessage(&message->getHeader(), L"Analytics.v1.AddRecord", L"Strivan.LegacyCOM", L"{}");
    // A request records the same message as the publish, plus its index, the reply context, the
    // onBusReply callback and the time limit.
    Call requested = published;
    requested.entry = "request";
    requested.index = 41;
    requested.context = &replies;
    requested.replyCallback = MessageBusShimImpl::onBusReply;
    requested.timeLimit = 5000;
    Call unsubscribed = Call::of("unsubscribe", shimHandle);
    unsubscribed.id = 7;
    const Calls expected = {
        createObject(),
        Call::of("acquireHandle", nullptr),
        published,
        requested,
        cancelReplies(shimHandle),
        Call::of("subscribe", shimHandle)
            .withSubscription(&handler, MessageBusShimImpl::onBusMessage, L"Analytics.v1.AddRecord"),
        Call::of("subscribeFilter", shimHandle)
            .withSubscription(&handler, MessageBusShimImpl::onBusMessage, L"Analytics.*"),
        unsubscribed,
        cancelReplies(shimHandle), // the injected shim goes first
        Call::of("releaseHandle", ownHandle),
    };
    // No cancelReplies is recorded on the binding's own handle: with a shim injected, the only
    // withdrawal at the end is the shim's, followed by the release of the own handle.
    EXPECT_EQ(expected, bus.calls);
    EXPECT_FALSE(isMapped());
}

TEST_F(MessageBusLibTest, AFailedOrThrowingReleaseIsLoggedAndTheLibraryIsStillUnloaded) {
    const wchar_t* destructor = L"Corvane::MessageBusLib::~MessageBusLib";
    struct Case {
        const char* what;
        MODULE_STATUS releaseStatus;
        const char* throwFrom;
        Lines lines;
    };
    // A failed release is logged as a warning and not thrown; a throw from releaseHandle is logged
    // as an error and then reported as a failed release with MODULE_STATUS_UNKNOWN_EXCEPTION.
    const Case cases[] = {
        {"failed",
         MODULE_STATUS_UNSUCCESSFUL,
         nullptr,
         {{ETWLogging::LOG_LEVEL_WARNING, L"MessageBusLib", destructor,
           L"Failed to release message bus. Error code MODULE_STATUS_UNSUCCESSFUL(2147483650)."}}},
        {"threw",
         MODULE_STATUS_SUCCESS,
         "releaseHandle",
         {{ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", destructor,
           L"Call into the message bus library failed. Caught exception - what: bus fault in releaseHandle."},
          {ETWLogging::LOG_LEVEL_WARNING, L"MessageBusLib", destructor,
           L"Failed to release message bus. Error code MODULE_STATUS_UNKNOWN_EXCEPTION(2147483663)."}}},
    };
    for (const Case& release : cases) {
        bus.reset();
        bus.releaseStatus = release.releaseStatus;
        bus.throwFrom = release.throwFrom;
        {
            MessageBusLib binding(boundLibrary());
            // Cleared inside the block, so the timer record is gone and only what the destructor
            // logs is compared.
            log.clear();
        }
        EXPECT_EQ(release.lines, logLinesOf(log)) << release.what;
        EXPECT_TRUE(watchedLibrary.expired()) << release.what;
        EXPECT_FALSE(isMapped()) << release.what;
    }
}

TEST_F(MessageBusLibTest, WhatTheLibraryThrowsWhileBindingIsLoggedWhereItIsCalledAndTheLibraryUnloads) {
    const wchar_t* constructor = L"Corvane::MessageBusLib::MessageBusLib";
    struct Case {
        const char* entry;
        std::string error;
        Lines lines;
    };
    // A throw from CreateObject ends in the missing-table failure, and a throw from acquireHandle
    // becomes MODULE_STATUS_UNKNOWN_EXCEPTION in the handle failure. Either way the caught
    // exception is logged first, by the constructor that made the call.
    const Case cases[] = {
        {"CreateObject",
         "Failed to get message bus functions object",
         {{ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
           L"Call into the message bus library failed. Caught exception - what: bus fault in CreateObject."},
          {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
           L"Failed to get message bus functions object. Throwing ModuleException."}}},
        {"acquireHandle",
         "Failed to get message bus handle",
         {{ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
           L"Call into the message bus library failed. Caught exception - what: bus fault in acquireHandle."},
          {ETWLogging::LOG_LEVEL_ERROR, L"MessageBusLib", constructor,
           L"Failed to get message bus handle. Error code: MODULE_STATUS_UNKNOWN_EXCEPTION(2147483663). "
           L"Throwing ModuleException."}}},
    };
    for (const Case& throwing : cases) {
        bus.reset();
        bus.throwFrom = throwing.entry;
        try {
            MessageBusLib binding(boundLibrary());
            ADD_FAILURE() << "no exception for " << throwing.entry;
        } catch (const ModuleException& error) {
            EXPECT_EQ(throwing.error, error.what());
        }
        EXPECT_EQ(throwing.lines, bindingLines()) << throwing.entry;
        EXPECT_TRUE(watchedLibrary.expired()) << throwing.entry;
        EXPECT_FALSE(isMapped()) << throwing.entry;
    }
}

TEST(MessageBusLibraryInfo, NamesTheBusLibraryBesideTheHostThenInTheInstallFolder) {
    EXPECT_EQ(L"EventRelay.dll", messageBusLibraryInfo.name);
    EXPECT_EQ((std::vector<std::wstring>{L"$(App.Folder)", L"$(Tamrok.InstallDir)"}),
              messageBusLibraryInfo.searchPaths);
}

} // namespace
