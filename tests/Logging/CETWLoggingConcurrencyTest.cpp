// Eight threads log while a trace system enables and disables the provider a thousand times,
// alternating two sessions: whatever reaches the trace system must be whole events.

#include "Logging/CETWLogging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Logging/TraceLibraryInfo.h"
#include "Logging/TraceRecord.h"

#include "FakeTraceApi.h"
#include "TracePayloadReader.h"

namespace {

using namespace ETWLogging;
using PelmoraTests::FakeTraceApi;
using PelmoraTests::TracePayloadReader;

constexpr int LOGGING_THREADS = 8;
constexpr int SESSION_CHANGES = 1000;
constexpr int MESSAGES_PER_THREAD_AT_LEAST = 200;
const wchar_t* const SOURCE = L"src\\Worker.cpp";
const wchar_t* const FUNCTION = L"Worker::run";

// The messages every thread sends in turn; a thread's text starts with its own tag, and the
// line number names the message, so that a record put together from two messages shows.
struct Message {
    DWORD level;
    size_t bodyLength;
    BYTE classLevel; // in the event header
};
const Message MESSAGES[] = {{1, 0, 1},  {2, 2076, 2}, {3, 1, 3},   {4, 500, 4},
                            {5, 37, 5}, {6, 2076, 3}, {7, 1200, 3}};
constexpr int MESSAGE_COUNT = sizeof MESSAGES / sizeof MESSAGES[0];

std::wstring Tag(int thread) {
    return L"t" + std::to_wstring(thread) + L":";
}

// Characters that change along the text, so that two texts of one length differ everywhere.
std::wstring Body(int message) {
    std::wstring body(MESSAGES[message].bodyLength, L'\0');
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<wchar_t>(L'a' + (i * 7 + message) % 26);
    }
    return body;
}

std::vector<std::wstring> Bodies() {
    std::vector<std::wstring> bodies;
    for (int message = 0; message < MESSAGE_COUNT; ++message) {
        bodies.push_back(Body(message));
    }
    return bodies;
}

struct Sent {
    int thread;
    int message;
};

std::map<std::wstring, Sent> TextsSent() {
    std::map<std::wstring, Sent> texts;
    for (int thread = 0; thread < LOGGING_THREADS; ++thread) {
        for (int message = 0; message < MESSAGE_COUNT; ++message) {
            texts[Tag(thread) + Body(message)] = {thread, message};
        }
    }
    return texts;
}

// The classic header and the one data descriptor behind it, as the trace system reads them.
struct EventWithData {
    EVENT_TRACE_HEADER header;
    MOF_FIELD data;
};

class CETWLoggingConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0u, logger.InitEx(nullptr, L"G", nullptr, L"H", nullptr));
        ASSERT_EQ(0u, logger.Prepare());
        api->levels[Handle(0)] = 1;
        api->levels[Handle(1)] = 4;
    }

    TRACEHANDLE Handle(int session) { return reinterpret_cast<TRACEHANDLE>(&sessionBuffers[session]); }

    // Half the threads hand over a finished text, half let the logger format it.
    void Log(int thread, int message) {
        const DWORD level = MESSAGES[message].level;
        if (thread % 2 == 0) {
            logger.LogEx(level, SOURCE, FUNCTION, message, (Tag(thread) + bodies[message]).c_str());
        } else {
            logger.LogExF(level, SOURCE, FUNCTION, message, L"t%d:%ls", thread, bodies[message].c_str());
        }
    }

    void LogUntilTheSessionsAreDone(int thread, std::shared_future<void> start) {
        threadIds[thread] = static_cast<int>(GetCurrentThreadId());
        start.wait();
        for (int sent = 0; !sessionsDone || sent < MESSAGES_PER_THREAD_AT_LEAST; ++sent) {
            Log(thread, sent % MESSAGE_COUNT);
            ++messagesLogged;
        }
    }

    // Some messages go out between any two changes, so that every change meets logging threads.
    void WaitForMoreMessages() {
        const int seen = messagesLogged;
        while (messagesLogged == seen) {
            std::this_thread::yield();
        }
    }

    void ChangeSessions(std::shared_future<void> start) {
        start.wait();
        for (int change = 0; change < SESSION_CHANGES; ++change) {
            void* session = &sessionBuffers[change % 2];
            failedRequests += api->Control(CETWLogging::REQUEST_ENABLE, session) == 0 ? 0 : 1;
            WaitForMoreMessages();
            failedRequests += api->Control(CETWLogging::REQUEST_DISABLE, session) == 0 ? 0 : 1;
            WaitForMoreMessages();
        }
        sessionsDone = true;
    }

    void RunAll() {
        std::promise<void> go;
        const std::shared_future<void> start = go.get_future().share();
        std::vector<std::thread> threads;
        for (int thread = 0; thread < LOGGING_THREADS; ++thread) {
            threads.emplace_back([this, thread, start] { LogUntilTheSessionsAreDone(thread, start); });
        }
        threads.emplace_back([this, start] { ChangeSessions(start); });
        go.set_value();
        for (auto& thread : threads) {
            thread.join();
        }
    }

    // The first thing wrong with the event's header, or nothing.
    std::string HeaderFault(const FakeTraceApi::Event& event) {
        EventWithData sent{};
        std::memcpy(&sent, event.header.data(), sizeof sent);
        const EVENT_TRACE_HEADER& header = sent.header;
        if (header.Size != 64 || header.FieldTypeFlags != 0) {
            return "size " + std::to_string(header.Size) + " or type " +
                   std::to_string(header.FieldTypeFlags);
        }
        if (header.Class.Type != 1 || header.Class.Version != 1 || header.Class.Level < 1 ||
            header.Class.Level > 5) {
            return "class type " + std::to_string(header.Class.Type) + ", version " +
                   std::to_string(header.Class.Version) + ", level " + std::to_string(header.Class.Level);
        }
        if (header.Flags != 0x00120000 || !IsEqualGUID(header.Guid, CETWLogging::EVENT_CLASS_ID)) {
            return "flags " + std::to_string(header.Flags) + " or the event class";
        }
        if (sent.data.Length != event.payload.size() || sent.data.DataType != 0) {
            return "data length " + std::to_string(sent.data.Length) + " for " +
                   std::to_string(event.payload.size()) + " bytes";
        }
        return {};
    }

    // The first thing in the event that no single message sent would give, or nothing.
    std::string RecordFault(const FakeTraceApi::Event& event, const std::map<std::wstring, Sent>& texts) {
        TraceRecord record;
        const std::string unreadable = TracePayloadReader(event.payload).Read(record);
        if (!unreadable.empty()) {
            return unreadable;
        }
        const auto text = texts.find(record.messageText);
        if (text == texts.end()) {
            return "a text that no thread sent, of " + std::to_string(record.messageText.size()) +
                   " characters";
        }
        const Sent& sent = text->second;
        if (record.line != sent.message || record.threadId != threadIds[sent.thread] ||
            event.header[5] != MESSAGES[sent.message].classLevel) {
            return "message " + std::to_string(sent.message) + " of thread " + std::to_string(sent.thread) +
                   " came with line " + std::to_string(record.line) + ", level " +
                   std::to_string(event.header[5]);
        }
        TraceRecord expected;
        logger.FillRecord(SOURCE, FUNCTION, sent.message, expected);
        expected.threadId = record.threadId;
        if (record.processId != expected.processId || record.processName != expected.processName ||
            record.sourceFile != SOURCE || record.function != FUNCTION || record.group != L"G" ||
            record.libraryFileName != expected.libraryFileName ||
            record.libraryVersion != expected.libraryVersion) {
            return "the fixed fields of message " + std::to_string(sent.message) + " differ";
        }
        return {};
    }

    std::shared_ptr<FakeTraceApi> api = std::make_shared<FakeTraceApi>();
    CETWLogging logger{api};
    char sessionBuffers[2] = {};
    const std::vector<std::wstring> bodies = Bodies();
    std::atomic<int> threadIds[LOGGING_THREADS] = {};
    std::atomic<int> messagesLogged{0};
    std::atomic<bool> sessionsDone{false};
    std::atomic<int> failedRequests{0};
};

TEST_F(CETWLoggingConcurrency, EveryEventIsWholeWhileSessionsComeAndGo) {
    const std::map<std::wstring, Sent> texts = TextsSent();
    // Checked as they are sent: the run is long, and its events would not all fit in memory.
    std::mutex checked;
    std::map<TRACEHANDLE, int> perSession;
    int events = 0;
    int faults = 0;
    api->onEvent = [&](const FakeTraceApi::Event& event) {
        std::string fault = HeaderFault(event);
        if (fault.empty()) {
            fault = RecordFault(event, texts);
        }
        const std::lock_guard<std::mutex> lock(checked);
        ++events;
        ++perSession[event.session];
        if (!fault.empty() && ++faults <= 5) {
            ADD_FAILURE() << "event " << events << ": " << fault;
        }
    };

    RunAll();

    EXPECT_EQ(0, failedRequests.load());
    EXPECT_EQ(0, faults) << "of " << events << " events";
    // Both sessions got events; between changes an event may still leave without a session.
    EXPECT_GT(perSession[Handle(0)], 0);
    EXPECT_GT(perSession[Handle(1)], 0);
    perSession.erase(0);
    perSession.erase(Handle(0));
    perSession.erase(Handle(1));
    EXPECT_TRUE(perSession.empty()) << "events for a session that never enabled the provider";
}

} // namespace
