#pragma once

#include <atomic>
#include <cstdarg>
#include <memory>
#include <string>

#include <windows.h>

#include <evntrace.h>
#include <wmistr.h>

#include "Logging/CLoggingIf_ex.h"
#include "Logging/ETWAppProperties.h"
#include "Logging/LogLevels.h"
#include "Logging/LoggingConfigListenerIf.h"
#include "Logging/PrintfFormLogger.h"
#include "Logging/TraceApi.h"
#include "Logging/TracePayload.h"
#include "Logging/TraceRecord.h"
#include "Logging/TraceRecordView.h"
#include "utils/CriticalSection.h"

namespace ETWLogging {

// A classic (registered class) Event Tracing for Windows provider: each message becomes one
// event with a tagged payload, sent to whichever trace session enabled the provider.
class CETWLogging : public PrintfFormLogger<CLoggingIf_ex> {
public:
    static const GUID EVENT_CLASS_ID;
    // The control callback's requests that enable and disable the provider.
    static constexpr DWORD REQUEST_ENABLE = WMI_ENABLE_EVENTS;
    static constexpr DWORD REQUEST_DISABLE = WMI_DISABLE_EVENTS;

    // api empty: the real trace functions of advapi32. properties: not yet initialised; InitEx
    // initialises this logger's copy (a different registry root serves tests).
    explicit CETWLogging(std::shared_ptr<TraceApi> api = nullptr,
                         const internal::ETWAppProperties& properties = internal::ETWAppProperties());
    ~CETWLogging() override;
    CETWLogging(const CETWLogging&) = delete;
    CETWLogging& operator=(const CETWLogging&) = delete;

    DWORD Init(const wchar_t* group, HMODULE module, const wchar_t* host, void* reserved) override;
    DWORD Prepare() override;
    void GetComponentPath(std::wstring& path) override;
    void GetGroup(std::wstring& group) override;
    DWORD Uninit() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() override;
    void LogF(DWORD level, const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
              ...) override;
    DWORD Log(const wchar_t* file, const wchar_t* function, int line, DWORD level,
              const wchar_t* message) override;
    bool IsLevelEnabled(DWORD level) override;
    void SetMaxEntries(DWORD count) override;
    DWORD GetMaxEntries() override;
    void SetMaxSize(DWORD bytes) override;
    DWORD GetMaxSize() override;
    void SetSeverity(DWORD level) override;
    DWORD GetSeverity() override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Takes ownership of a given listener, also when it fails; without one it makes a
    // CETWConfigurationListener over a copy of its properties.
    DWORD InitEx(const wchar_t* applicationName, const wchar_t* group, HMODULE module, const wchar_t* host,
                 LoggingConfigListenerIf* listener) override;
    DWORD LogEx(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                const wchar_t* message) override;

    virtual DWORD LogV(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                       const wchar_t* format, va_list args);
    virtual DWORD LogExF(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                         const wchar_t* format, ...);
    virtual bool IsOwnSession(TRACEHANDLE handle);
    virtual DWORD OnTraceControl(DWORD requestCode, void* buffer);
    virtual void SetEventClassGuid();
    virtual void GetModuleName(std::wstring& name, HMODULE module, bool stripExtension);
    virtual void BuildComponentPath();
    virtual DWORD UnregisterProvider();
    virtual DWORD Shutdown();
    virtual DWORD MapTraceLevel(DWORD level);
    virtual void FillRecord(const wchar_t* file, const wchar_t* function, int line, TraceRecord& record);

private:
    static ULONG WINAPI ControlCallback(WMIDPREQUESTCODE code, void* context, ULONG* size, void* buffer);
    DWORD EnableSession(void* buffer);
    DWORD DisableSession(void* buffer);
    void UseListener(std::unique_ptr<LoggingConfigListenerIf> listener);
    DWORD Register();
    void Send(DWORD level, const TraceRecordView& record);
    // The fields of one message; the texts stay where they are.
    TraceRecordView MessageRecord(const wchar_t* file, const wchar_t* function, int line,
                                  std::wstring_view message) const;

    std::shared_ptr<TraceApi> api_;
    std::atomic<bool> registered_{false};
    Vornix::CriticalSection registrationLock_{4000};
    DWORD processId_ = 0;
    GUID eventClassId_{};
    std::unique_ptr<LoggingConfigListenerIf> listener_;
    std::atomic<bool> enabled_{true};
    std::atomic<DWORD> traceLevel_{LOG_LEVEL_INFORMATION};
    std::wstring group_;
    std::wstring host_;
    std::atomic<LONG> references_{0};
    std::wstring processName_;
    std::wstring moduleName_;
    std::wstring componentPath_;
    std::wstring libraryFileName_;
    std::wstring libraryVersion_;
    std::atomic<TRACEHANDLE> sessionHandle_{0};
    TRACEHANDLE registrationHandle_ = 0;
    internal::ETWAppProperties properties_;
    // The payload's fixed fields, laid out again by InitEx.
    TracePayload layout_{TraceRecordView{}};
};

} // namespace ETWLogging
