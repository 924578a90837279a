/*
 * Exercises CETWLogging, which sends each log line as one classic trace event, against
 * FakeTraceApi, which counts registrations, keeps unregistered handles and sent events, and lets
 * tests issue enable and disable requests through Control. The fixture builds a logger over a
 * TestRegistryKey, so provider and group settings come from the test's own keys, then calls InitEx
 * and then Prepare, which does the registration. Session turns a byte of sessionBuffers into a
 * session handle with a chosen level, and LevelsThatPass logs once per level from 0 to 7 and
 * reports which calls produced an event.
 */
#include "Logging/CETWLogging.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Logging/LogErrors.h"
#include "Logging/TraceLibraryInfo.h"
#include "Logging/TracePayload.h"
#include "support/TestRegistryKey.h"
#include "utils/CObfuscatedRegKey.h"
#include "utils/CRegKey.h"

#include "FakeTraceApi.h"

namespace {

using namespace ETWLogging;
using Bytes = std::vector<BYTE>;
using ETWLogging::internal::ETWAppProperties;
using PelmoraTests::TestRegistryKey;

using PelmoraTests::FakeTraceApi;

class CETWLoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Group G and host H; the payload checks below expect G as the record's group.
        ASSERT_EQ(0u, logger->InitEx(nullptr, L"G", nullptr, L"H", nullptr));
        // Registration happens here, so every test starts with registerCalls at 1.
        ASSERT_EQ(0u, logger->Prepare());
    }

    // A session whose control buffer is one of these bytes.
    void* Session(int index, UCHAR level) {
        // The buffer's address is the session handle, and the level stored under it is the one
        // that session asks for; four buffers allow four distinct sessions.
        void* buffer = &sessionBuffers[index];
        api->levels[reinterpret_cast<TRACEHANDLE>(buffer)] = level;
        return buffer;
    }

    std::vector<DWORD> LevelsThatPass() {
        // Clearing first and comparing sizes ties each new event to exactly one level; level 0
        // passes in none of the cases below.
        api->events.clear();
        std::vector<DWORD> passed;
        for (DWORD level = 0; level <= 7; ++level) {
            const size_t before = api->events.size();
            logger->LogEx(level, L"f.cpp", L"F", 1, L"m");
            if (api->events.size() != before) {
                passed.push_back(level);
            }
        }
        return passed;
    }

    // The provider's settings come from below a test key, not from the machine.
    TestRegistryKey registry;
    std::shared_ptr<FakeTraceApi> api = std::make_shared<FakeTraceApi>();
    // The logger shares api with the fixture and is held by unique_ptr, so a test can destroy it
    // and then inspect what it unregistered.
    std::unique_ptr<CETWLogging> logger = std::make_unique<CETWLogging>(api, ETWAppProperties(registry.handle()));
    char sessionBuffers[4] = {};
};

TEST_F(CETWLoggingTest, RegistersTheProviderWithOneEventClassOnTheFirstPrepareOnly) {
    EXPECT_EQ(1, api->registerCalls);
    EXPECT_EQ(0u, logger->Prepare());
    EXPECT_EQ(1, api->registerCalls);
    EXPECT_EQ(internal::ETWAppProperties::DEFAULT_PROVIDER_ID, api->providerId);
    EXPECT_EQ(1u, api->classCount);
    EXPECT_EQ(CETWLogging::EVENT_CLASS_ID, api->classId);
    // The logger passes itself as the callback context;
    // ControlRequestsThatCannotBeServedReturnAnError shows that the callback refuses a null one.
    EXPECT_EQ(logger.get(), api->context);
    EXPECT_EQ(LOG_ERROR_ALREADY_INITIALIZED, logger->InitEx(nullptr, L"G", nullptr, L"H", nullptr));
}

TEST(CETWLogging, AFailedRegistrationIsReturnedOnceAndNotRetried) {
    auto api = std::make_shared<FakeTraceApi>();
    api->registerResult = ERROR_ACCESS_DENIED;
    CETWLogging logger(api);
    ASSERT_EQ(0u, logger.InitEx(nullptr, L"G", nullptr, L"H", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), logger.Prepare());
    // The failure is returned once; later Prepare calls return 0 without a new attempt, as
    // registerCalls stays 1.
    EXPECT_EQ(0u, logger.Prepare());
    EXPECT_EQ(1, api->registerCalls);
    // Logging still reaches the api, with session handle 0 because no session ever enabled the
    // provider.
    logger.LogEx(3, L"f", L"F", 1, L"m");
    ASSERT_EQ(1u, api->events.size());
    EXPECT_EQ(0u, api->events[0].session);
}

TEST(CETWLogging, InitExChecksGroupAndHostAndBuildsTheComponentPath) {
    const struct {
        const wchar_t* group;
        const wchar_t* host;
        DWORD result;
        const wchar_t* storedGroup;
        const wchar_t* componentPath;
    } cases[] = {
        {L"G", L"H", 0, L"G", L"G\\logging_tests"},
        {nullptr, L"H", 0, L"", L"\\logging_tests"},
        {L"G", nullptr, 0, L"G", L"G\\logging_tests"},
        {L"", L"H", ERROR_INVALID_PARAMETER, L"", L""},
        {L"G", L"", ERROR_INVALID_PARAMETER, L"", L""},
    };
    // The component path is the group, a backslash and the executable's name, so a null group is
    // stored empty and gives \logging_tests. An empty group or host is refused, after which both
    // getters yield empty strings.
    for (const auto& c : cases) {
        CETWLogging logger(std::make_shared<FakeTraceApi>());
        EXPECT_EQ(c.result, logger.InitEx(nullptr, c.group, nullptr, c.host, nullptr));
        std::wstring group = L"x";
        std::wstring path = L"x";
        logger.GetGroup(group);
        logger.GetComponentPath(path);
        EXPECT_EQ(c.storedGroup, group);
        EXPECT_EQ(c.componentPath, path);
    }
}

TEST_F(CETWLoggingTest, DefaultsLetLevelsThreeToSevenThrough) {
    // With no session the default severity 3 applies, so levels 0 to 2 are dropped.
    EXPECT_EQ((std::vector<DWORD>{3, 4, 5, 6, 7}), LevelsThatPass());
}

TEST_F(CETWLoggingTest, TheSessionLevelSetsTheThreshold) {
    const struct {
        UCHAR level;
        std::vector<DWORD> passing;
    } cases[] = {
        {5, {3, 5, 6, 7}},
        {1, {1, 2, 3, 4, 5, 6, 7}},
        {6, {3, 6, 7}},
        {9, {3, 6, 7}},
    };
    // Levels 3, 6 and 7 pass at every session level here, the others only at or above it: level 5
    // lets 5 through but not 4, and level 9 acts like 6, the top of the severity range.
    for (const auto& c : cases) {
        void* session = Session(0, c.level);
        ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, session));
        EXPECT_EQ(c.passing, LevelsThatPass()) << int(c.level);
        // Disabling after each case clears ownership, so the next enable can take over with its
        // own level.
        ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_DISABLE, session));
    }
}

TEST_F(CETWLoggingTest, LevelsAboveFiveAreSentWithClassLevelThree) {
    ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, Session(0, 1)));
    const struct {
        DWORD level;
        BYTE classLevel;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 3}, {7, 3}};
    for (const auto& c : cases) {
        api->events.clear();
        logger->LogEx(c.level, L"f", L"F", 1, L"m");
        ASSERT_EQ(1u, api->events.size());
        // Byte 5 is the level byte: 1 to 5 go out unchanged, 6 and 7 as 3.
        EXPECT_EQ(c.classLevel, api->events[0].header[5]) << c.level;
    }
}

TEST_F(CETWLoggingTest, EachMessageIsOneEventWithTheClassicHeaderAndTheRecord) {
    void* session = Session(1, 4);
    ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, session));
    // The format string is sent as is; the payload below holds hello %d unformatted.
    EXPECT_EQ(0u, logger->LogEx(4, L"src\\a.cpp", L"Fn", 123, L"hello %d"));
    ASSERT_EQ(1u, api->events.size());
    const auto& event = api->events[0];
    EXPECT_EQ(reinterpret_cast<TRACEHANDLE>(session), event.session);
    // Size 64 is these 48 bytes plus the 16-byte MOF_FIELD that follows.
    const Bytes expectedHeader = {
        64, 0, 0, 0,            // size, header type and marker
        1, 4, 1, 0,             // class type, level and version
        0, 0, 0, 0, 0, 0, 0, 0, // thread and process
        0, 0, 0, 0, 0, 0, 0, 0, // time stamp
        0xD0, 0xAA, 0x1D, 0xCD, 0xCC, 0x54, 0xE0, 0x11, 0xB8, 0xAF, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66,
        0, 0, 0, 0,             // client context
        0, 0, 0x12, 0,          // flags: traced class id, data by pointer
    };
    EXPECT_EQ(expectedHeader, Bytes(event.header.begin(), event.header.begin() + 48));
    MOF_FIELD data{};
    std::memcpy(&data, event.header.data() + 48, sizeof data);
    // The single MOF_FIELD points at the payload and records its length.
    EXPECT_NE(0u, data.DataPtr);
    EXPECT_EQ(event.payload.size(), data.Length);
    EXPECT_EQ(0u, data.DataType);

    TraceRecord record;
    record.processId = static_cast<int>(GetCurrentProcessId());
    record.threadId = static_cast<int>(GetCurrentThreadId());
    record.processName = L"logging_tests.exe";
    record.sourceFile = L"src\\a.cpp";
    record.line = 123;
    record.function = L"Fn";
    record.libraryFileName = TraceLibraryInfo::Get().fileName();
    record.libraryVersion = TraceLibraryInfo::Get().version();
    record.group = L"G";
    record.messageText = L"hello %d";
    Bytes expectedPayload;
    // Serializing a record built by hand gives the exact bytes the logger had to send.
    ASSERT_EQ(0u, TracePayload::Serialize(record, expectedPayload));
    EXPECT_EQ(expectedPayload, event.payload);
    EXPECT_EQ(L"logging_tests.exe", record.libraryFileName);
}

TEST_F(CETWLoggingTest, MessagesAreCutTo2079Characters) {
    const struct {
        size_t length;
        size_t sent;
    } cases[] = {{3000, 2079}, {2079, 2079}, {5, 5}};
    // 3000 characters become 2079, 2079 stay whole and 5 stay 5; the leading b shows that the cut
    // keeps the start of the message.
    for (const auto& c : cases) {
        api->events.clear();
        std::wstring message(c.length, L'a');
        message[0] = L'b';
        logger->LogEx(3, L"f", L"F", 1, message.c_str());
        ASSERT_EQ(1u, api->events.size());
        TraceRecord record;
        // FillRecord fills the fields LogEx uses for these arguments, so only messageText differs
        // from case to case.
        logger->FillRecord(L"f", L"F", 1, record);
        record.messageText = message.substr(0, c.sent);
        Bytes expected;
        ASSERT_EQ(0u, TracePayload::Serialize(record, expected));
        EXPECT_EQ(expected, api->events[0].payload) << c.length;
    }
}

TEST_F(CETWLoggingTest, OnlyTheRecordedSessionOwnsTheProviderButAnyDisableSwitchesItOff) {
    void* first = Session(0, 4);
    void* second = Session(1, 1);
    const auto firstHandle = reinterpret_cast<TRACEHANDLE>(first);
    const auto secondHandle = reinterpret_cast<TRACEHANDLE>(second);
    // The first enable makes the first session the owner with its level 4. A second enable returns
    // 0 but neither takes ownership nor changes the severity, and a disable from it still switches
    // logging off. Only after the owner disables is handle 0 recorded, so the second session can
    // take over with its level 1.
    ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, first));
    EXPECT_TRUE(logger->IsOwnSession(firstHandle));
    EXPECT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, second));
    EXPECT_TRUE(logger->IsOwnSession(firstHandle));
    EXPECT_EQ(4u, logger->GetSeverity());
    EXPECT_EQ(0u, api->Control(CETWLogging::REQUEST_DISABLE, second));
    EXPECT_FALSE(logger->IsEnabled());
    EXPECT_TRUE(logger->IsOwnSession(firstHandle));
    EXPECT_EQ(0u, api->Control(CETWLogging::REQUEST_DISABLE, first));
    EXPECT_TRUE(logger->IsOwnSession(0));
    EXPECT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, second));
    EXPECT_TRUE(logger->IsOwnSession(secondHandle));
    EXPECT_TRUE(logger->IsEnabled());
    EXPECT_EQ(1u, logger->GetSeverity());
}

TEST_F(CETWLoggingTest, ControlRequestsThatCannotBeServedReturnAnError) {
    const struct {
        DWORD code;
        void* buffer;
        ULONG result;
    } cases[] = {
        {CETWLogging::REQUEST_ENABLE, nullptr, ERROR_INVALID_HANDLE},
        {CETWLogging::REQUEST_ENABLE, Session(2, 0), ERROR_INVALID_DATA},
        {3, Session(3, 4), ERROR_INVALID_PARAMETER},
        {6, Session(3, 4), ERROR_INVALID_PARAMETER},
    };
    // A null buffer gives ERROR_INVALID_HANDLE, a session asking for level 0 gives
    // ERROR_INVALID_DATA, and request codes 3 and 6 give ERROR_INVALID_PARAMETER.
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, api->Control(c.code, c.buffer)) << c.code;
    }
    ULONG size = 0;
    // Calling the callback directly with a null context instead of the logger is refused.
    EXPECT_EQ(static_cast<ULONG>(ERROR_INVALID_PARAMETER),
              api->callback(WMI_ENABLE_EVENTS, nullptr, &size, Session(0, 4)));
}

TEST_F(CETWLoggingTest, SeverityIsClampedToOneToSix) {
    const struct {
        DWORD set;
        DWORD stored;
    } cases[] = {{0, 1}, {1, 1}, {4, 4}, {6, 6}, {7, 6}, {1000, 6}};
    // Clamped to 1..6: 0 becomes 1, and 7 and 1000 become 6.
    for (const auto& c : cases) {
        logger->SetSeverity(c.set);
        EXPECT_EQ(c.stored, logger->GetSeverity()) << c.set;
    }
}

TEST_F(CETWLoggingTest, UninitUnregistersAndSwitchesOff) {
    // Uninit unregisters the registration handle, 0x42 in the expectation, and switches logging
    // off.
    EXPECT_EQ(0u, logger->Uninit());
    EXPECT_EQ(std::vector<TRACEHANDLE>{0x42}, api->unregistered);
    EXPECT_FALSE(logger->IsEnabled());
    // A second Uninit returns 0 without unregistering again, and destroying the logger afterwards
    // adds nothing.
    EXPECT_EQ(0u, logger->Uninit());
    logger.reset();
    EXPECT_EQ(std::vector<TRACEHANDLE>{0x42}, api->unregistered);
}

TEST_F(CETWLoggingTest, DestructionUnregisters) {
    logger.reset();
    EXPECT_EQ(std::vector<TRACEHANDLE>{0x42}, api->unregistered);
}

TEST(CETWLogging, UninitBeforeRegistrationDoesNothing) {
    auto api = std::make_shared<FakeTraceApi>();
    {
        CETWLogging logger(api);
        // Never prepared, so nothing is registered: Uninit returns 0 and leaves logging on, and
        // neither it nor destruction unregisters anything.
        EXPECT_EQ(0u, logger.Uninit());
        EXPECT_TRUE(logger.IsEnabled());
    }
    EXPECT_TRUE(api->unregistered.empty());
}

TEST(CETWLogging, TheRealTraceSystemTakesTheProviderWithoutErrors) {
    // Default construction uses the system trace API; with no session enabled, both log calls
    // still return 0. Log takes the level after the line number, LogEx takes it first.
    CETWLogging logger;
    ASSERT_EQ(0u, logger.InitEx(nullptr, L"G", nullptr, L"H", nullptr));
    EXPECT_EQ(0u, logger.Prepare());
    EXPECT_EQ(0u, logger.Log(L"f.cpp", L"F", 1, 3, L"no session"));
    EXPECT_EQ(0u, logger.LogEx(3, L"f.cpp", L"F", 1, L"no session"));
    EXPECT_EQ(0u, logger.Uninit());
}

// Records what the logger tells it; counts its own destruction.
class RecordingListener : public LoggingConfigListenerIf {
public:
    struct Change {
        bool enabled;
        DWORD level;
        DWORD flags;
        bool operator==(const Change& other) const {
            return enabled == other.enabled && level == other.level && flags == other.flags;
        }
    };
    // The counter outlives the listener, so a test can see that the logger deleted it.
    explicit RecordingListener(int& destroyed) : destroyed_(destroyed) {}
    ~RecordingListener() override { ++destroyed_; }
    void OnConfigurationChange(bool enabled, DWORD level, DWORD flags) override {
        changes.push_back({enabled, level, flags});
    }
    std::vector<Change> changes;

private:
    int& destroyed_;
};

TEST_F(CETWLoggingTest, SessionsReachTheListenerWithTheirLevelAndFlags) {
    auto fresh = std::make_unique<CETWLogging>(api, ETWAppProperties(registry.handle()));
    int destroyed = 0;
    // Raw new because InitEx takes ownership, which the destroyed count after reset shows.
    auto* listener = new RecordingListener(destroyed);
    ASSERT_EQ(0u, fresh->InitEx(nullptr, L"G", nullptr, L"H", listener));
    void* session = Session(0, 5);
    // Enable flags for this session, which reach the listener unchanged.
    api->flags[reinterpret_cast<TRACEHANDLE>(session)] = 0x30;
    ASSERT_EQ(0u, fresh->OnTraceControl(CETWLogging::REQUEST_ENABLE, session));
    fresh->SetSeverity(2);
    ASSERT_EQ(0u, fresh->OnTraceControl(CETWLogging::REQUEST_DISABLE, session));
    // InitEx reports the starting state, on at severity 3 with no flags. The enable reports the
    // session's level 5 and flags 0x30, and the disable reports off with the severity then in
    // force, 2. SetSeverity itself reports nothing.
    const std::vector<RecordingListener::Change> expected = {{true, 3, 0}, {true, 5, 0x30}, {false, 2, 0}};
    EXPECT_EQ(expected, listener->changes);
    // Only the listener decides: the logger itself kept its switch and level.
    EXPECT_TRUE(fresh->IsEnabled());
    EXPECT_EQ(2u, fresh->GetSeverity());
    fresh.reset();
    EXPECT_EQ(1, destroyed);
}

TEST(CETWLogging, AGivenListenerIsOwnedAlsoWhenInitialisationFails) {
    int destroyed = 0;
    CETWLogging logger(std::make_shared<FakeTraceApi>());
    // The empty group makes InitEx fail, yet the listener passed to it is deleted.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER),
              logger.InitEx(nullptr, L"", nullptr, L"H", new RecordingListener(destroyed)));
    EXPECT_EQ(1, destroyed);
}

TEST_F(CETWLoggingTest, TheRegistryKeysOverrideWhatASessionAsksFor) {
    Vornix::CRegKey group;
    ASSERT_EQ(0u, group.Create(registry.handle(), L"SOFTWARE\\Halvex\\Logging\\Provider\\G"));
    ASSERT_EQ(0u, group.WriteDword(L"Severity", 5));
    ASSERT_EQ(0u, group.WriteDword(L"Enable", 1));
    void* session = Session(0, 1);
    ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_ENABLE, session));
    // The group key's Severity 5 replaces the session's level 1, so the passing levels equal those
    // of a level 5 session.
    EXPECT_EQ((std::vector<DWORD>{3, 5, 6, 7}), LevelsThatPass());
    ASSERT_EQ(0u, api->Control(CETWLogging::REQUEST_DISABLE, session));
    // Enable 1 keeps logging on after the disable, though ownership is cleared.
    EXPECT_TRUE(logger->IsEnabled());
    EXPECT_TRUE(logger->IsOwnSession(0));
}

TEST(CETWLogging, RegistersTheProviderIdOfItsApplication) {
    TestRegistryKey registry;
    Vornix::CObfuscatedRegKey provider;
    const std::wstring application = L"SOFTWARE\\Halvex.logging\\App1";
    // The application key gets Provider, Session and Controller subkeys, with the values written
    // below.
    ASSERT_EQ(0u, provider.Create(registry.handle(), (application + L"\\Provider").c_str()));
    const GUID id = {0xAAAAAAAA, 0xBBBB, 0xCCCC, {0xDD, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};
    ASSERT_EQ(0u, provider.WriteGuid(L"Provider Guid", id));
    for (const wchar_t* sub : {L"\\Session", L"\\Controller"}) {
        Vornix::CObfuscatedRegKey key;
        ASSERT_EQ(0u, key.Create(registry.handle(), (application + sub).c_str()));
    }
    Vornix::CObfuscatedRegKey controller;
    ASSERT_EQ(0u, controller.Open(registry.handle(), (application + L"\\Controller").c_str()));
    ASSERT_EQ(0u, controller.WriteString(L"Controller Path", L""));
    ASSERT_EQ(0u, controller.WriteString(L"Owner Mutex Name", L"M"));
    Vornix::CObfuscatedRegKey session;
    ASSERT_EQ(0u, session.Open(registry.handle(), (application + L"\\Session").c_str()));
    ASSERT_EQ(0u, session.WriteGuid(L"Session ID Guid", id));
    ASSERT_EQ(0u, session.WriteString(L"Session Name", L"S"));

    auto api = std::make_shared<FakeTraceApi>();
    CETWLogging logger(api, ETWAppProperties(registry.handle()));
    ASSERT_EQ(0u, logger.InitEx(L"App1", L"G", nullptr, L"H", nullptr));
    ASSERT_EQ(0u, logger.Prepare());
    // Prepare registers the provider id stored for App1 instead of the default.
    EXPECT_EQ(id, api->providerId);

    // The default application's key without its provider id: no trace logger at all.
    ASSERT_EQ(0u, RegDeleteTreeW(registry.handle(), L"SOFTWARE\\Halvex.logging"));
    Vornix::CObfuscatedRegKey trv;
    ASSERT_EQ(0u, trv.Create(registry.handle(), L"SOFTWARE\\Halvex.logging\\TRV\\Provider"));
    CETWLogging refused(api, ETWAppProperties(registry.handle()));
    // Both InitEx with a null application and Init are refused while that key has no provider id.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), refused.InitEx(nullptr, L"G", nullptr, L"H", nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), refused.Init(L"G", nullptr, L"H", nullptr));
}

} // namespace
