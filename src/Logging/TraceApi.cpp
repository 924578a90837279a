/*
 * Forwards each TraceApi call unchanged to the advapi32 function of the same name. The default
 * object therefore talks to the real trace system, and a subclass can override any one call.
 */
#include "Logging/TraceApi.h"

namespace ETWLogging {

ULONG TraceApi::RegisterTraceGuids(WMIDPREQUEST callback, void* context, const GUID* controlId, ULONG count,
                                   TRACE_GUID_REGISTRATION* classes, TRACEHANDLE* registration) {
    // The MOF image path and resource name are passed as null, so no MOF resource is registered
    // with the provider.
    return ::RegisterTraceGuidsW(callback, context, controlId, count, classes, nullptr, nullptr,
                                 registration);
}

ULONG TraceApi::UnregisterTraceGuids(TRACEHANDLE registration) {
    return ::UnregisterTraceGuids(registration);
}

TRACEHANDLE TraceApi::GetTraceLoggerHandle(void* buffer) {
    return ::GetTraceLoggerHandle(buffer);
}

UCHAR TraceApi::GetTraceEnableLevel(TRACEHANDLE session) {
    return ::GetTraceEnableLevel(session);
}

ULONG TraceApi::GetTraceEnableFlags(TRACEHANDLE session) {
    return ::GetTraceEnableFlags(session);
}

ULONG TraceApi::TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* header) {
    return ::TraceEvent(session, header);
}

} // namespace ETWLogging
