/*
 * Turns one diagnostic into a single text line and writes it to the debugger output. HandleMessage
 * asks FormatLine for the line, and FormatLine picks a format by message type and puts empty text
 * in place of a null file, function or message. LOG_TYPE_NONE yields an empty line, which
 * HandleMessage then skips. Instance hands out one process-wide handler.
 */
#include "Logging/CDefaultLoggingHandler.h"

#include <cstdarg>

#include "Logging/LogFormat.h"

namespace Vornix {

namespace {
std::wstring Format(const wchar_t* format, ...) {
    std::wstring text;
    va_list args;
    va_start(args, format);
    ETWLogging::FormatWhole(text, format, args);
    va_end(args);
    return text;
}

const wchar_t* OrEmpty(const wchar_t* text) {
    return text != nullptr ? text : L"";
}
} // namespace

CDefaultLoggingHandler& CDefaultLoggingHandler::Instance() {
    static CDefaultLoggingHandler instance;
    return instance;
}

std::wstring CDefaultLoggingHandler::FormatLine(DWORD type, const wchar_t* file, const wchar_t* function,
                                                int line, const wchar_t* message) {
    const wchar_t* format = nullptr;
    // Any type other than the three listed is still printed, tagged UNKNOWN.
    switch (type) {
    case LOG_TYPE_NONE:
        return std::wstring();
    case LOG_TYPE_INFORMATION:
        format = L"%ls(%d): [INFO]: [%ls]: %ls\n";
        break;
    case LOG_TYPE_ERROR:
        format = L"%ls(%d): [ERROR]: [%ls]: %ls\n";
        break;
    default:
        format = L"%ls(%d): [UNKNOWN]: [%ls]: %ls\n";
        break;
    }
    return Format(format, OrEmpty(file), line, OrEmpty(function), OrEmpty(message));
}

void CDefaultLoggingHandler::HandleMessage(DWORD type, const wchar_t* file, const wchar_t* function, int line,
                                           const wchar_t* message) {
    // The catch keeps an exception from string building inside this function, so the caller never
    // sees it.
    try {
        const std::wstring text = FormatLine(type, file, function, line, message);
        if (!text.empty()) {
            OutputDebugStringW(text.c_str());
        }
    } catch (...) {
        // A diagnostic that cannot be built is dropped.
    }
}

} // namespace Vornix
