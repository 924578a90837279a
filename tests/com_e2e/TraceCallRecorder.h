#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <windows.h>

#include <evntrace.h>

#include "ImportSlotPatch.h"

namespace PelmoraTests {

// Plays advapi32's classic trace provider calls for one loaded module: while the recorder
// lives, the module's import slots of those calls lead here, and every call is noted. A
// registration gets a handle of its own, and one session can be enabled through the control
// callback. One recorder at a time.
class TraceCallRecorder {
public:
    struct Registration {
        GUID provider;
        WMIDPREQUEST callback;
        void* context;
        TRACEHANDLE handle;
        bool callbackInModule; // inside the module's mapped image
    };
    struct Unregistration {
        TRACEHANDLE handle;
        bool callbackStillMapped; // the registered callback's code, when the call came
    };
    struct Event {
        TRACEHANDLE session;
        std::vector<BYTE> payload;
    };

    // Throws std::runtime_error when another recorder lives or the module lacks one of the calls.
    explicit TraceCallRecorder(HMODULE module);
    ~TraceCallRecorder();
    TraceCallRecorder(const TraceCallRecorder&) = delete;
    TraceCallRecorder& operator=(const TraceCallRecorder&) = delete;

    // What a trace session with this level does when it enables the last registered provider.
    ULONG EnableSession(UCHAR level);
    TRACEHANDLE Session() const { return SESSION; }

    // Image memory of the module, still committed: code there can run.
    bool InModuleImage(const void* address) const;

    std::vector<Registration> Registrations() const;
    std::vector<Unregistration> Unregistrations() const;
    std::vector<Event> Events() const;

private:
    static constexpr TRACEHANDLE SESSION = 0x5E5510;
    static constexpr TRACEHANDLE FIRST_REGISTRATION = 0x7E570001;

    static ULONG WINAPI RegisterTraceGuidsW(WMIDPREQUEST callback, void* context, const GUID* provider,
                                            ULONG count, TRACE_GUID_REGISTRATION* classes,
                                            const wchar_t* mofImagePath, const wchar_t* mofResourceName,
                                            TRACEHANDLE* handle);
    static ULONG WINAPI UnregisterTraceGuids(TRACEHANDLE handle);
    static ULONG WINAPI TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* header);
    static TRACEHANDLE WINAPI GetTraceLoggerHandle(void* buffer);
    static UCHAR WINAPI GetTraceEnableLevel(TRACEHANDLE session);
    static ULONG WINAPI GetTraceEnableFlags(TRACEHANDLE session);

    void Patch(const char* function, void* replacement);

    HMODULE module_;
    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
    std::vector<Unregistration> unregistrations_;
    std::vector<Event> events_;
    UCHAR sessionLevel_ = 0;
    char sessionBuffer_ = 0;
    std::vector<std::unique_ptr<ImportSlotPatch>> patches_;
};

} // namespace PelmoraTests
