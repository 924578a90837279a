/*
 * Stands in for advapi32's classic trace provider calls for one module by pointing that module's
 * import slots at static replacements, which reach the recorder through one process-wide pointer.
 * The constructor claims that pointer and installs six patches; the destructor drops the patches,
 * then the pointer. Each replacement locks the recorder's mutex, appends to its registrations,
 * unregistrations or events, and answers as a trace system with a single session would.
 * EnableSession drives the last registration's control callback, and from then on the logger
 * handle and level queries answer for that session.
 */
#include "TraceCallRecorder.h"

#include <atomic>
#include <stdexcept>

namespace PelmoraTests {

namespace {

// The live recorder; the static replacements have no other way to reach it, and while it is null
// each of them fails.
std::atomic<TraceCallRecorder*> activeRecorder{nullptr};

template <typename Function> void* AsPointer(Function function) {
    return reinterpret_cast<void*>(function);
}

} // namespace

TraceCallRecorder::TraceCallRecorder(HMODULE module) : module_(module) {
    TraceCallRecorder* none = nullptr;
    // Claims the slot only if it is empty, so a second recorder throws while the first lives and
    // two never patch at once.
    if (!activeRecorder.compare_exchange_strong(none, this)) {
        throw std::runtime_error("another trace call recorder is active");
    }
    try {
        Patch("RegisterTraceGuidsW", AsPointer(&RegisterTraceGuidsW));
        Patch("UnregisterTraceGuids", AsPointer(&UnregisterTraceGuids));
        Patch("TraceEvent", AsPointer(&TraceEvent));
        Patch("GetTraceLoggerHandle", AsPointer(&GetTraceLoggerHandle));
        Patch("GetTraceEnableLevel", AsPointer(&GetTraceEnableLevel));
        Patch("GetTraceEnableFlags", AsPointer(&GetTraceEnableFlags));
    } catch (...) {
        // A patch that throws leaves the earlier ones destroyed and the slot released before the
        // exception goes on, so no half-built recorder stays reachable.
        patches_.clear();
        activeRecorder = nullptr;
        throw;
    }
}

TraceCallRecorder::~TraceCallRecorder() {
    // Patches go first, then the pointer: a replacement reached in between still finds this
    // recorder.
    patches_.clear();
    activeRecorder = nullptr;
}

void TraceCallRecorder::Patch(const char* function, void* replacement) {
    patches_.push_back(std::make_unique<ImportSlotPatch>(module_, "advapi32.dll", function, replacement));
}

// An HMODULE is the image's base address, so only committed image memory of this allocation
// passes; once the module is unloaded, the same address tests false.
bool TraceCallRecorder::InModuleImage(const void* address) const {
    MEMORY_BASIC_INFORMATION region{};
    return VirtualQuery(address, &region, sizeof region) == sizeof region && region.State == MEM_COMMIT &&
           region.Type == MEM_IMAGE && region.AllocationBase == static_cast<void*>(module_);
}

ULONG TraceCallRecorder::EnableSession(UCHAR level) {
    // The registration is copied under the lock and the callback runs outside it: the callback may
    // call GetTraceLoggerHandle, GetTraceEnableLevel or TraceEvent, each of which would lock the
    // non-recursive mutex again.
    Registration last{};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (registrations_.empty()) {
            // With no provider registered there is nothing to enable.
            return ERROR_INVALID_HANDLE;
        }
        last = registrations_.back();
        sessionLevel_ = level;
    }
    ULONG size = 0;
    // The callback gets sessionBuffer_'s address as its buffer; GetTraceLoggerHandle answers
    // SESSION only for that address. The callback's own return value is passed back.
    return last.callback(WMI_ENABLE_EVENTS, last.context, &size, &sessionBuffer_);
}

std::vector<TraceCallRecorder::Registration> TraceCallRecorder::Registrations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return registrations_;
}

std::vector<TraceCallRecorder::Unregistration> TraceCallRecorder::Unregistrations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unregistrations_;
}

std::vector<TraceCallRecorder::Event> TraceCallRecorder::Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

ULONG WINAPI TraceCallRecorder::RegisterTraceGuidsW(WMIDPREQUEST callback, void* context,
                                                    const GUID* provider, ULONG /*count*/,
                                                    TRACE_GUID_REGISTRATION* /*classes*/,
                                                    const wchar_t* /*mofImagePath*/,
                                                    const wchar_t* /*mofResourceName*/, TRACEHANDLE* handle) {
    TraceCallRecorder* self = activeRecorder;
    if (self == nullptr || callback == nullptr || provider == nullptr || handle == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    *handle = FIRST_REGISTRATION + self->registrations_.size();
    self->registrations_.push_back({*provider, callback, context, *handle,
                                    self->InModuleImage(reinterpret_cast<const void*>(callback))});
    return ERROR_SUCCESS;
}

ULONG WINAPI TraceCallRecorder::UnregisterTraceGuids(TRACEHANDLE handle) {
    TraceCallRecorder* self = activeRecorder;
    if (self == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    // A handle that was never registered is still recorded, with mapped left false.
    bool mapped = false;
    for (const Registration& registration : self->registrations_) {
        if (registration.handle == handle) {
            mapped = self->InModuleImage(reinterpret_cast<const void*>(registration.callback));
        }
    }
    // Only noted: the registration stays in the list, so the counts stay comparable.
    self->unregistrations_.push_back({handle, mapped});
    return ERROR_SUCCESS;
}

ULONG WINAPI TraceCallRecorder::TraceEvent(TRACEHANDLE session, EVENT_TRACE_HEADER* header) {
    TraceCallRecorder* self = activeRecorder;
    if (self == nullptr || header == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // The payload is taken as the first MOF_FIELD right after the header; only that field's bytes
    // are copied.
    const auto* data = reinterpret_cast<const MOF_FIELD*>(header + 1);
    const auto* payload = reinterpret_cast<const BYTE*>(data->DataPtr);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->events_.push_back({session, std::vector<BYTE>(payload, payload + data->Length)});
    // Each event is recorded whatever its session, but only the enabled session's handle succeeds.
    return session == SESSION ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

TRACEHANDLE WINAPI TraceCallRecorder::GetTraceLoggerHandle(void* buffer) {
    TraceCallRecorder* self = activeRecorder;
    // Any buffer other than the one EnableSession passed gets -1 with ERROR_INVALID_HANDLE.
    if (self == nullptr || buffer != &self->sessionBuffer_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<TRACEHANDLE>(-1);
    }
    return SESSION;
}

UCHAR WINAPI TraceCallRecorder::GetTraceEnableLevel(TRACEHANDLE session) {
    TraceCallRecorder* self = activeRecorder;
    if (self == nullptr || session != SESSION) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    // The level of the last EnableSession; 0 until one has run.
    return self->sessionLevel_;
}

ULONG WINAPI TraceCallRecorder::GetTraceEnableFlags(TRACEHANDLE session) {
    // Flags are always 0; an unknown session only adds ERROR_INVALID_HANDLE as the last error. No
    // recorder is needed here.
    if (session != SESSION) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return 0;
}

} // namespace PelmoraTests
