#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "Logging/TraceApi.h"

namespace PelmoraTests {

// Plays the trace system: records every call and each event's header and payload bytes. A
// session is identified by the address of its control buffer. Its calls may come from many
// threads at once; the recorded fields are read once those threads are done.
class FakeTraceApi : public ETWLogging::TraceApi {
public:
    struct Event {
        TRACEHANDLE session;
        std::vector<BYTE> header;
        std::vector<BYTE> payload;
    };

    ULONG RegisterTraceGuids(WMIDPREQUEST callback, void* context, const GUID* controlId, ULONG count,
                             TRACE_GUID_REGISTRATION* classes, TRACEHANDLE* registration) override;
    ULONG UnregisterTraceGuids(TRACEHANDLE registration) override;
    TRACEHANDLE GetTraceLoggerHandle(void* buffer) override;
    UCHAR GetTraceEnableLevel(TRACEHANDLE session) override;
    ULONG GetTraceEnableFlags(TRACEHANDLE session) override;
    ULONG TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* header) override;

    // Sends a control request the way the trace system does.
    ULONG Control(DWORD code, void* buffer);

    ULONG registerResult = 0;
    TRACEHANDLE registrationHandle = 0x42;
    int registerCalls = 0;
    WMIDPREQUEST callback = nullptr;
    void* context = nullptr;
    GUID providerId{};
    ULONG classCount = 0;
    GUID classId{};
    std::vector<TRACEHANDLE> unregistered;
    std::map<TRACEHANDLE, UCHAR> levels;
    std::map<TRACEHANDLE, ULONG> flags;
    // Every event in the order sent, unless onEvent is set: then each is handed to it instead,
    // on the sending thread, and none is kept (a long run would not fit a 32-bit process).
    std::vector<Event> events;
    std::function<void(const Event&)> onEvent;

private:
    std::mutex mutex_;
};

} // namespace PelmoraTests
