#pragma once

#include "Logging/TraceApi.h"

namespace PelmoraBench {

// A trace system that takes the provider, enables it for one session on request and only
// counts the events it is handed: what is left is the provider's own work per message.
class CountingTraceApi : public ETWLogging::TraceApi {
public:
    explicit CountingTraceApi(UCHAR sessionLevel) : sessionLevel_(sessionLevel) {}

    ULONG RegisterTraceGuids(WMIDPREQUEST callback, void* context, const GUID* /*controlId*/, ULONG /*count*/,
                             TRACE_GUID_REGISTRATION* /*classes*/, TRACEHANDLE* registration) override {
        callback_ = callback;
        context_ = context;
        *registration = 1;
        return ERROR_SUCCESS;
    }
    ULONG UnregisterTraceGuids(TRACEHANDLE /*registration*/) override { return ERROR_SUCCESS; }
    TRACEHANDLE GetTraceLoggerHandle(void* buffer) override { return reinterpret_cast<TRACEHANDLE>(buffer); }
    UCHAR GetTraceEnableLevel(TRACEHANDLE /*session*/) override { return sessionLevel_; }
    ULONG GetTraceEnableFlags(TRACEHANDLE /*session*/) override { return 0; }
    ULONG TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* /*header*/) override {
        ++events;
        return session != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }

    // What the trace system does when a session enables the registered provider.
    ULONG EnableSession() {
        if (callback_ == nullptr) {
            return ERROR_INVALID_HANDLE;
        }
        ULONG size = 0;
        return callback_(WMI_ENABLE_EVENTS, context_, &size, &sessionBuffer_);
    }

    long long events = 0;

private:
    UCHAR sessionLevel_;
    WMIDPREQUEST callback_ = nullptr;
    void* context_ = nullptr;
    char sessionBuffer_ = 0;
};

} // namespace PelmoraBench
