/*
 * Implements a classic trace provider that formats messages, lays them out as a payload and hands
 * each one to the trace system through an exchangeable TraceApi. InitEx gathers the names,
 * component path and library details that a record needs, and it attaches a configuration
 * listener. Prepare then registers the provider with ControlCallback, through which sessions
 * enable and disable it. An enable records the session handle and passes its level and flags to
 * the listener, which sets enabled_ and traceLevel_. LogV checks both before formatting. Send
 * builds a header plus one data descriptor that points at the payload.
 */
#include "Logging/CETWLogging.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#include "Logging/CETWConfigurationListener.h"
#include "Logging/LogErrors.h"
#include "Logging/LogFormat.h"
#include "Logging/LogLevels.h"
#include "Logging/LogMessageLimits.h"
#include "Logging/TraceLibraryInfo.h"
#include "Logging/TracePayload.h"
#include "Logging/TracePayloadBuffer.h"
#include "utils/ModuleFileName.h"

namespace ETWLogging {
namespace {

// The level of a message that no session setting can hold back, and the one a trace event
// takes for a level the trace has none of.
constexpr DWORD LEVEL_FALLBACK = LOG_LEVEL_INFORMATION;
// TRACED_GUID says Guid holds the event class; USE_MOF_PTR says that what follows the header is a
// MOF_FIELD descriptor, not the payload itself.
constexpr ULONG HEADER_FLAGS = WNODE_FLAG_TRACED_GUID | WNODE_FLAG_USE_MOF_PTR;

// The classic header followed by the one data descriptor it announces.
struct EventWithData {
    EVENT_TRACE_HEADER header;
    MOF_FIELD data;
};
// A 48-byte EVENT_TRACE_HEADER followed by a 16-byte MOF_FIELD.
static_assert(sizeof(EventWithData) == 64, "the trace system reads a 64-byte event");

// The failure value of GetTraceLoggerHandle, checked in both session handlers.
const TRACEHANDLE INVALID_TRACE_HANDLE = static_cast<TRACEHANDLE>(-1);

// An empty pointer means a default-constructed TraceApi.
std::shared_ptr<TraceApi> RealOr(std::shared_ptr<TraceApi> api) {
    return api ? std::move(api) : std::make_shared<TraceApi>();
}

} // namespace

const GUID CETWLogging::EVENT_CLASS_ID = {
    0xCD1DAAD0, 0x54CC, 0x11E0, {0xB8, 0xAF, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};

CETWLogging::CETWLogging(std::shared_ptr<TraceApi> api, const internal::ETWAppProperties& properties)
    : api_(RealOr(std::move(api))), properties_(properties) {}

CETWLogging::~CETWLogging() {
    // UnregisterProvider runs again here for the case where Uninit returned early; with handle 0
    // it does nothing.
    Uninit();
    UnregisterProvider();
}

DWORD CETWLogging::Init(const wchar_t* group, HMODULE module, const wchar_t* host, void* /*reserved*/) {
    return InitEx(nullptr, group, module, host, nullptr);
}

DWORD CETWLogging::InitEx(const wchar_t* applicationName, const wchar_t* group, HMODULE module,
                          const wchar_t* host, LoggingConfigListenerIf* listener) {
    // Taking ownership first means the given listener is deleted on every early return, including
    // the already-initialised one.
    std::unique_ptr<LoggingConfigListenerIf> given(listener);
    if (registered_) {
        return LOG_ERROR_ALREADY_INITIALIZED;
    }
    // A null group or host is allowed and stored as empty; only an empty non-null string is
    // refused.
    if ((group != nullptr && *group == L'\0') || (host != nullptr && *host == L'\0')) {
        return ERROR_INVALID_PARAMETER;
    }
    try {
        group_ = group ? group : L"";
        host_ = host ? host : L"";
        if (!properties_.Initialize(applicationName)) {
            return ERROR_INVALID_PARAMETER;
        }
        GetModuleName(processName_, nullptr, false);
        GetModuleName(moduleName_, module, true);
        BuildComponentPath();
        // UseListener sends an initial enable at LEVEL_FALLBACK, so the logger is switched on
        // before any session exists.
        UseListener(given ? std::move(given) : std::make_unique<CETWConfigurationListener>(properties_));
        libraryFileName_ = TraceLibraryInfo::Get().fileName();
        libraryVersion_ = TraceLibraryInfo::Get().version();
        processId_ = GetCurrentProcessId();
        layout_ = TracePayload(MessageRecord(nullptr, nullptr, 0, {}));
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
    SetEventClassGuid();
    return ERROR_SUCCESS;
}

void CETWLogging::UseListener(std::unique_ptr<LoggingConfigListenerIf> listener) {
    // The old listener is destroyed before the new one attaches, so at most one listener points at
    // this logger.
    listener_.reset();
    listener->AttachLogger(this);
    listener_ = std::move(listener);
    listener_->OnConfigurationChange(true, LEVEL_FALLBACK, 0);
}

DWORD CETWLogging::Prepare() {
    if (registered_) {
        return ERROR_SUCCESS;
    }
    return Register();
}

DWORD CETWLogging::Register() {
    std::lock_guard<Vornix::CriticalSection> guard(registrationLock_);
    // Another thread may have registered while this one waited.
    if (registered_) {
        return ERROR_SUCCESS;
    }
    // One event class, whose GUID SetEventClassGuid filled in at the end of InitEx.
    TRACE_GUID_REGISTRATION eventClass{&eventClassId_, nullptr};
    TRACEHANDLE handle = 0;
    const ULONG result =
        api_->RegisterTraceGuids(&ControlCallback, this, &properties_.ProviderId(), 1, &eventClass, &handle);
    // A handle from an earlier registration is released only after the new call has returned.
    if (registrationHandle_ != 0) {
        api_->UnregisterTraceGuids(registrationHandle_);
    }
    registrationHandle_ = handle;
    // This is set even when RegisterTraceGuids fails, so a later Prepare returns success without
    // retrying; only this call reports the failure.
    registered_ = true;
    return result;
}

void CETWLogging::GetComponentPath(std::wstring& path) {
    path = componentPath_;
}

void CETWLogging::GetGroup(std::wstring& group) {
    group = group_;
}

DWORD CETWLogging::Uninit() {
    if (!registered_) {
        return ERROR_SUCCESS;
    }
    const DWORD result = Shutdown();
    if (result != ERROR_SUCCESS) {
        return result;
    }
    registered_ = false;
    return ERROR_SUCCESS;
}

void CETWLogging::SetEnabled(bool enabled) {
    enabled_ = enabled;
}

bool CETWLogging::IsEnabled() {
    return enabled_;
}

bool CETWLogging::IsLevelEnabled(DWORD level) {
    // A message passes when its level is at least traceLevel_, and LEVEL_FALLBACK always passes,
    // whatever the session asked for.
    return level >= traceLevel_ || level == LEVEL_FALLBACK;
}

// Entry and size limits do not apply to the trace provider: the setters ignore their values and
// the getters report 0.
void CETWLogging::SetMaxEntries(DWORD /*count*/) {}

DWORD CETWLogging::GetMaxEntries() {
    return 0;
}

void CETWLogging::SetMaxSize(DWORD /*bytes*/) {}

DWORD CETWLogging::GetMaxSize() {
    return 0;
}

void CETWLogging::SetSeverity(DWORD level) {
    // Any level is clamped into the range LOG_LEVEL_NORMAL to LOG_LEVEL_INFORMATION2.
    traceLevel_ = std::clamp(level, LOG_LEVEL_NORMAL, LOG_LEVEL_INFORMATION2);
}

DWORD CETWLogging::GetSeverity() {
    return traceLevel_;
}

// Counted like the file logger, so that the last owner's Release ends this one too; callers are
// told 0 either way.
ULONG CETWLogging::AddRef() {
    ++references_;
    return 0;
}

ULONG CETWLogging::Release() {
    // The last Release deletes this object, so it must have been created with new.
    if (--references_ == 0) {
        delete this;
    }
    return 0;
}

void CETWLogging::LogF(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                       const wchar_t* format, ...) {
    // The filter runs before formatting into an unbounded string. The whole message then goes
    // through LogEx, where LogV cuts it to the bounded buffer. An empty format is dropped without
    // a trace.
    if (!enabled_ || !IsLevelEnabled(level) || format == nullptr || *format == L'\0') {
        return;
    }
    std::wstring message;
    va_list args;
    va_start(args, format);
    // A message whose formatting fails is dropped.
    const bool formatted = FormatWhole(message, format, args);
    va_end(args);
    if (formatted) {
        LogEx(level, file, function, line, message.c_str());
    }
}

DWORD CETWLogging::Log(const wchar_t* file, const wchar_t* function, int line, DWORD level,
                       const wchar_t* message) {
    LogEx(level, file, function, line, message);
    return ERROR_SUCCESS;
}

DWORD CETWLogging::LogEx(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                         const wchar_t* message) {
    // The message goes through a %ls format, so any percent signs in it are printed rather than
    // read as conversions.
    return LogExF(level, file, function, line, L"%ls", message ? message : L"");
}

DWORD CETWLogging::LogExF(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                          const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const DWORD result = LogV(level, file, function, line, format, args);
    va_end(args);
    return result;
}

DWORD CETWLogging::LogV(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                        const wchar_t* format, va_list args) {
    // A null format is the only case reported as an error; a filtered-out message still returns
    // success.
    if (format == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!enabled_ || !IsLevelEnabled(level)) {
        return ERROR_SUCCESS;
    }
    wchar_t message[LOG_BUFFER_CHARS];
    // Longer output is cut to the LOG_BUFFER_CHARS stack buffer, and TextBefore0 takes the text up
    // to its first null.
    FormatBounded(message, LOG_BUFFER_CHARS, format, args);
    // MapTraceLevel turns INFORMATION2 into INFORMATION before Send chooses the event level.
    Send(MapTraceLevel(level), MessageRecord(file, function, line, TextBefore0(message)));
    return ERROR_SUCCESS;
}

// The payload is laid out from the strings as they are, without copies: most messages cost no
// allocation at all.
void CETWLogging::Send(DWORD level, const TraceRecordView& record) {
    // Size and Write must see the same record so that the written payload fills exactly size
    // bytes.
    const size_t size = layout_.Size(record);
    TracePayloadBuffer payload(size);
    if (payload.data() == nullptr) {
        // A message that cannot be built is lost like one without a session.
        return;
    }
    layout_.Write(record, payload.data());
    EventWithData event{};
    event.header.Size = sizeof event;
    event.header.Class.Type = 1;
    // Levels outside NORMAL to CRITICAL go out as LEVEL_FALLBACK.
    event.header.Class.Level =
        static_cast<UCHAR>(level >= LOG_LEVEL_NORMAL && level <= LOG_LEVEL_CRITICAL ? level : LEVEL_FALLBACK);
    event.header.Class.Version = 1;
    event.header.Guid = eventClassId_;
    event.header.Flags = HEADER_FLAGS;
    // The descriptor points into payload, which is freed when Send returns, so it is valid only
    // for the TraceEvent call.
    event.data.DataPtr = reinterpret_cast<ULONG64>(payload.data());
    event.data.Length = static_cast<ULONG>(size);
    // Without a session the call fails, and the message is meant to be lost then.
    api_->TraceEvent(sessionHandle_, &event.header);
}

bool CETWLogging::IsOwnSession(TRACEHANDLE handle) {
    return handle == sessionHandle_;
}

ULONG WINAPI CETWLogging::ControlCallback(WMIDPREQUESTCODE code, void* context, ULONG* /*size*/,
                                          void* buffer) {
    // Context is the this pointer passed to RegisterTraceGuids in Register.
    if (context == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return static_cast<CETWLogging*>(context)->OnTraceControl(static_cast<DWORD>(code), buffer);
}

DWORD CETWLogging::OnTraceControl(DWORD requestCode, void* buffer) {
    switch (requestCode) {
    case REQUEST_ENABLE:
        return EnableSession(buffer);
    case REQUEST_DISABLE:
        return DisableSession(buffer);
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

DWORD CETWLogging::EnableSession(void* buffer) {
    // Clearing the last error first means that GetLastError reports the failure of the handle
    // call.
    SetLastError(ERROR_SUCCESS);
    const TRACEHANDLE handle = api_->GetTraceLoggerHandle(buffer);
    if (handle == INVALID_TRACE_HANDLE) {
        return GetLastError();
    }
    TRACEHANDLE recorded = 0;
    // Only the first session owns the provider; a second one's enable changes nothing.
    if (!sessionHandle_.compare_exchange_strong(recorded, handle) && recorded != handle) {
        return ERROR_SUCCESS;
    }
    if (!listener_) {
        return ERROR_SUCCESS;
    }
    const UCHAR level = api_->GetTraceEnableLevel(handle);
    // A level of 0 is taken as failure, and the last error is returned.
    if (level == 0) {
        return GetLastError();
    }
    const ULONG flags = api_->GetTraceEnableFlags(handle);
    listener_->OnConfigurationChange(true, level, flags);
    return ERROR_SUCCESS;
}

DWORD CETWLogging::DisableSession(void* buffer) {
    if (listener_) {
        // The listener hears of the disable, at the current level, before the handle is cleared.
        // With the default listener, a registry Enable value can switch logging back on.
        listener_->OnConfigurationChange(false, traceLevel_, 0);
    }
    const TRACEHANDLE handle = api_->GetTraceLoggerHandle(buffer);
    if (handle != INVALID_TRACE_HANDLE) {
        TRACEHANDLE expected = handle;
        // Only the recorded session's own disable clears the handle; another session's disable
        // leaves it in place.
        sessionHandle_.compare_exchange_strong(expected, 0);
    }
    return ERROR_SUCCESS;
}

void CETWLogging::SetEventClassGuid() {
    eventClassId_ = EVENT_CLASS_ID;
}

void CETWLogging::GetModuleName(std::wstring& name, HMODULE module, bool stripExtension) {
    name.clear();
    if (Vornix::moduleFileName(module, name) != ERROR_SUCCESS) {
        return;
    }
    // Keeps only the file name: with no backslash, npos plus one wraps to 0 and nothing is erased.
    name.erase(0, name.find_last_of(L'\\') + 1);
    const size_t dot = name.find_last_of(L'.');
    // Example: C:\app\mod.dll becomes mod.dll, and mod when stripExtension is set.
    if (stripExtension && dot != std::wstring::npos) {
        name.erase(dot);
    }
}

void CETWLogging::BuildComponentPath() {
    componentPath_ = group_;
    // Example: group g and module m give g\m; an empty group gives \m, which the listener's SubKey
    // accepts.
    if (!moduleName_.empty()) {
        componentPath_ += L'\\';
        componentPath_ += moduleName_;
    }
}

DWORD CETWLogging::UnregisterProvider() {
    std::lock_guard<Vornix::CriticalSection> guard(registrationLock_);
    // Handle 0 means nothing is registered.
    if (registrationHandle_ == 0) {
        return ERROR_SUCCESS;
    }
    const ULONG result = api_->UnregisterTraceGuids(registrationHandle_);
    registrationHandle_ = 0;
    registered_ = false;
    return result;
}

DWORD CETWLogging::Shutdown() {
    SetEnabled(false);
    return UnregisterProvider();
}

DWORD CETWLogging::MapTraceLevel(DWORD level) {
    // Only INFORMATION2 is changed; every other level passes through as it is.
    return level == LOG_LEVEL_INFORMATION2 ? LOG_LEVEL_INFORMATION : level;
}

void CETWLogging::FillRecord(const wchar_t* file, const wchar_t* function, int line, TraceRecord& record) {
    try {
        // The record is built in a temporary and moved in only once it is complete.
        TraceRecord filled = MessageRecord(file, function, line, record.messageText).ToRecord();
        record = std::move(filled);
    } catch (const std::bad_alloc&) {
        // The record stays as it was.
    }
}

TraceRecordView CETWLogging::MessageRecord(const wchar_t* file, const wchar_t* function, int line,
                                           std::wstring_view message) const {
    // The view borrows this logger's strings and the caller's arguments, so it must not outlive
    // either; the thread ID is that of the calling thread.
    TraceRecordView record;
    record.processId = static_cast<int>(processId_);
    record.threadId = static_cast<int>(GetCurrentThreadId());
    record.processName = processName_;
    record.sourceFile = TextBefore0(file);
    record.function = TextBefore0(function);
    record.line = line;
    record.libraryFileName = libraryFileName_;
    record.libraryVersion = libraryVersion_;
    record.group = group_;
    record.messageText = message;
    return record;
}

} // namespace ETWLogging
