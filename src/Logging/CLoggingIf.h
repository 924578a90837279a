/*
 * Declares the abstract logger that callers reach only through virtual calls. Log takes a finished
 * message with its level, while LogF and the five named variants format variable arguments.
 * Setters and getters pair up for maximum entries, maximum size and severity.
 */
#pragma once

#include <string>

#include <windows.h>

namespace ETWLogging {

// The logger interface every log statement reaches through the process-wide holder.
// The order of the virtual operations is part of the interface.
class CLoggingIf {
public:
    virtual ~CLoggingIf();
    virtual DWORD Init(const wchar_t* group, HMODULE module, const wchar_t* host, void* reserved) = 0;
    // Called before every message; non-zero drops the message.
    virtual DWORD Prepare() = 0;
    // Not pure: the default body leaves the string unchanged, so a caller sees whatever it passed
    // in.
    virtual void GetComponentPath(std::wstring& path);
    virtual void GetGroup(std::wstring& group);
    virtual DWORD Uninit() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
    virtual void LogF(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                      const wchar_t* format, ...) = 0;
    virtual DWORD Log(const wchar_t* file, const wchar_t* function, int line, DWORD level,
                      const wchar_t* message) = 0;
    virtual bool IsLevelEnabled(DWORD level) = 0;
    virtual void SetMaxEntries(DWORD count) = 0;
    virtual DWORD GetMaxEntries() = 0;
    virtual void SetMaxSize(DWORD bytes) = 0;
    virtual DWORD GetMaxSize() = 0;
    virtual void SetSeverity(DWORD level) = 0;
    virtual DWORD GetSeverity() = 0;
    // The default pair returns 0 and counts nothing; a counting logger overrides both.
    virtual ULONG AddRef();
    virtual ULONG Release();
    // These five take a format and variable arguments like LogF, but no level parameter.
    virtual void LogNormal(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                           ...) = 0;
    virtual void LogError(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                          ...) = 0;
    virtual void LogWarning(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                            ...) = 0;
    virtual void LogCritical(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                             ...) = 0;
    virtual void LogInformation(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                                ...) = 0;
};

} // namespace ETWLogging
