#pragma once

#include <cstdarg>

#include <windows.h>

#include "Logging/LogFormat.h"
#include "Logging/LogLevels.h"
#include "Logging/LogMessageLimits.h"

namespace ETWLogging {

// The per-level printf forms of a logger, written once for both loggers. They add no virtual
// operation of their own, which would move every slot after the interface's: each formats into a
// bounded buffer and goes through the logger's Log. They write at their level whatever the
// severity and the switch.
template <typename Interface> class PrintfFormLogger : public Interface {
public:
    void LogNormal(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                   ...) override {
        va_list args;
        va_start(args, format);
        LogPrintfForm(LOG_LEVEL_NORMAL, file, function, line, format, args);
        va_end(args);
    }
    void LogError(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                  ...) override {
        va_list args;
        va_start(args, format);
        LogPrintfForm(LOG_LEVEL_ERROR, file, function, line, format, args);
        va_end(args);
    }
    void LogWarning(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                    ...) override {
        va_list args;
        va_start(args, format);
        LogPrintfForm(LOG_LEVEL_WARNING, file, function, line, format, args);
        va_end(args);
    }
    void LogCritical(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                     ...) override {
        va_list args;
        va_start(args, format);
        LogPrintfForm(LOG_LEVEL_CRITICAL, file, function, line, format, args);
        va_end(args);
    }
    void LogInformation(const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                        ...) override {
        va_list args;
        va_start(args, format);
        LogPrintfForm(LOG_LEVEL_INFORMATION, file, function, line, format, args);
        va_end(args);
    }

protected:
    // Messages longer than the limit are cut to fit.
    void LogPrintfForm(DWORD level, const wchar_t* file, const wchar_t* function, int line,
                       const wchar_t* format, va_list args) {
        wchar_t message[LOG_WHOLE_LIMIT_CHARS];
        FormatBounded(message, LOG_WHOLE_LIMIT_CHARS, format, args);
        this->Log(file, function, line, level, message);
    }
};

} // namespace ETWLogging
