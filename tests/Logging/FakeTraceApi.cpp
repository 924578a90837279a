/*
 * Implements the fake trace system declared in FakeTraceApi.h: each call records its arguments in
 * public fields under mutex_, so tests can set results beforehand and inspect them once the
 * calling threads finish. Session handles are the addresses of control buffers, which is how
 * levels and flags are keyed. Control calls back into whatever callback RegisterTraceGuids stored,
 * so registration must come first.
 */
#include "FakeTraceApi.h"

#include <utility>

namespace PelmoraTests {

ULONG FakeTraceApi::RegisterTraceGuids(WMIDPREQUEST callback, void* context, const GUID* controlId,
                                       ULONG count, TRACE_GUID_REGISTRATION* classes,
                                       TRACEHANDLE* registration) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++registerCalls;
    this->callback = callback;
    this->context = context;
    providerId = *controlId;
    classCount = count;
    // Only the first class GUID is kept; classes must hold at least one entry, whatever count is.
    classId = *classes[0].Guid;
    *registration = registerResult == 0 ? registrationHandle : 0;
    return registerResult;
}

ULONG FakeTraceApi::UnregisterTraceGuids(TRACEHANDLE registration) {
    std::lock_guard<std::mutex> lock(mutex_);
    unregistered.push_back(registration);
    return 0;
}

// A null buffer gives -1 with ERROR_INVALID_HANDLE; otherwise the buffer address itself is the
// session handle.
TRACEHANDLE FakeTraceApi::GetTraceLoggerHandle(void* buffer) {
    if (buffer == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<TRACEHANDLE>(-1);
    }
    return reinterpret_cast<TRACEHANDLE>(buffer);
}

UCHAR FakeTraceApi::GetTraceEnableLevel(TRACEHANDLE session) {
    std::lock_guard<std::mutex> lock(mutex_);
    SetLastError(ERROR_INVALID_DATA);
    // operator[] inserts 0 for a session with no configured level, so unknown sessions report
    // level 0.
    return levels[session];
}

ULONG FakeTraceApi::GetTraceEnableFlags(TRACEHANDLE session) {
    std::lock_guard<std::mutex> lock(mutex_);
    return flags[session];
}

// The payload is copied while the call lasts: the caller's buffer is gone afterwards.
ULONG FakeTraceApi::TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* header) {
    const auto* bytes = reinterpret_cast<const BYTE*>(header);
    const auto* data = reinterpret_cast<const MOF_FIELD*>(header + 1);
    const auto* payload = reinterpret_cast<const BYTE*>(data->DataPtr);
    // The header is copied as 64 raw bytes; the payload comes from the MOF_FIELD that must
    // directly follow the header.
    Event event{session, std::vector<BYTE>(bytes, bytes + 64),
                std::vector<BYTE>(payload, payload + data->Length)};
    // onEvent runs without the lock, so it may be entered by several sending threads at once.
    if (onEvent) {
        onEvent(event);
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        events.push_back(std::move(event));
    }
    // A session of 0 is still recorded but reported as ERROR_INVALID_HANDLE.
    return session == 0 ? ERROR_INVALID_HANDLE : 0;
}

ULONG FakeTraceApi::Control(DWORD code, void* buffer) {
    ULONG size = 0;
    // The buffer size passed to the callback starts at 0 and is discarded.
    return callback(static_cast<WMIDPREQUESTCODE>(code), context, &size, buffer);
}

} // namespace PelmoraTests
