/*
 * Carries a log statement from its call site to the process's logger. LogMessage looks up the
 * shared logger with the system-wide defaults. It drops the statement unless the level is enabled
 * and Prepare succeeds. It then formats the message either into a fixed buffer for an extended
 * logger, or as a whole string through LogThroughHolderV. Deliver is the one place that chooses
 * between LogEx and Log, whose arguments come in different orders.
 */
#include "Logging/LogCalls.h"

#include <string>

#include "Logging/CLoggingIf_ex.h"
#include "Logging/LogDefaults.h"
#include "Logging/LogFormat.h"
#include "Logging/LogMessageLimits.h"

namespace ETWLogging {

namespace {
// Extended loggers take the level first; plain ones take it after the line number.
DWORD Deliver(CLoggingIf* logger, const wchar_t* file, const wchar_t* function, int line, DWORD level,
              const wchar_t* message) {
    if (auto* extended = dynamic_cast<CLoggingIf_ex*>(logger)) {
        return extended->LogEx(level, file, function, line, message);
    }
    return logger->Log(file, function, line, level, message);
}
} // namespace

void LogMessage(DWORD level, const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                ...) noexcept {
    va_list args;
    va_start(args, format);
    LogMessageV(level, file, function, line, format, args);
    va_end(args);
}

void LogMessageV(DWORD level, const wchar_t* file, const wchar_t* function, int line, const wchar_t* format,
                 va_list args) noexcept {
    try {
        CLoggerHolder* holder =
            GetLogger(defaultApplicationName, defaultGroup, defaultModule, defaultHost, defaultMechanism);
        CLoggingIf* logger = holder->logger.get();
        // A failing Prepare drops the statement silently, just as a null logger or a disabled
        // level does.
        if (logger == nullptr || !logger->IsLevelEnabled(level) || logger->Prepare() != ERROR_SUCCESS) {
            return;
        }
        if (auto* extended = dynamic_cast<CLoggingIf_ex*>(logger)) {
            if (extended->IsLevelEnabled(level)) {
                // Formatted on the stack, so a longer message is cut to 2079 characters and its
                // NUL.
                wchar_t buffer[LOG_BUFFER_CHARS];
                FormatBounded(buffer, LOG_BUFFER_CHARS, format, args);
                extended->LogEx(level, file, function, line, buffer);
            }
            return;
        }
        // A plain logger takes the whole-string path, which calls Prepare again before delivering.
        LogThroughHolderV(holder, level, file, function, line, format, args);
    } catch (...) {
        // No logger, no message; never the caller's problem.
    }
}

DWORD LogThroughHolder(CLoggerHolder* holder, DWORD level, const wchar_t* file, const wchar_t* function,
                       int line, const wchar_t* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    const DWORD result = LogThroughHolderV(holder, level, file, function, line, format, args);
    va_end(args);
    return result;
}

DWORD LogThroughHolderV(CLoggerHolder* holder, DWORD level, const wchar_t* file, const wchar_t* function,
                        int line, const wchar_t* format, va_list args) noexcept {
    if (holder == nullptr || holder->logger == nullptr) {
        return ERROR_FUNCTION_FAILED;
    }
    try {
        if (const DWORD prepared = holder->logger->Prepare()) {
            return prepared;
        }
        std::wstring message;
        // An invalid format is reported as ERROR_OUTOFMEMORY too, since FormatWhole answers false
        // for both.
        if (!FormatWhole(message, format, args)) {
            return ERROR_OUTOFMEMORY;
        }
        // A 5000-character message becomes its first 2080 characters; one of exactly 4160 passes
        // whole.
        if (message.size() > LOG_WHOLE_LIMIT_CHARS) {
            message.resize(LOG_BUFFER_CHARS);
        }
        return Deliver(holder->logger.get(), file, function, line, level, message.c_str());
    } catch (...) {
        return ERROR_FUNCTION_FAILED;
    }
}

// The message goes out uncut and whatever its level; only a non-zero Prepare result stops it.
DWORD LogDirect(CLoggerHolder* holder, const wchar_t* file, const wchar_t* function, int line, DWORD level,
                const wchar_t* message) noexcept {
    if (holder == nullptr || holder->logger == nullptr) {
        return ERROR_FUNCTION_FAILED;
    }
    try {
        if (const DWORD prepared = holder->logger->Prepare()) {
            return prepared;
        }
        return Deliver(holder->logger.get(), file, function, line, level, message);
    } catch (...) {
        return ERROR_FUNCTION_FAILED;
    }
}

} // namespace ETWLogging
