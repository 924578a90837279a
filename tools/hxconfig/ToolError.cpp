/*
 * Each reporter writes one line to standard error and returns the exit status that callers pass
 * straight up.
 */
#include "ToolError.h"

#include <cstdio>

#include "Arguments.h"
#include "ConsoleText.h"
#include "UsageMistake.h"

namespace hxconfig {

namespace {
// Trailing CR, LF and spaces from the system message are trimmed. If no message is found, the
// buffer stays empty and "error" is used.
std::wstring systemText(DWORD error) {
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512,
                   nullptr);
    std::wstring trimmed = text;
    while (!trimmed.empty() &&
           (trimmed.back() == L'\n' || trimmed.back() == L'\r' || trimmed.back() == L' ')) {
        trimmed.pop_back();
    }
    return trimmed.empty() ? L"error" : trimmed;
}
} // namespace

int reportError(const std::wstring& what, DWORD error) {
    // For example, code 2 reads "The system cannot find the file specified. (2)".
    return reportFailure(what + L": " + systemText(error) + L" (" + std::to_wstring(error) + L")");
}

int reportFailure(const std::wstring& text) {
    hxtools::writeLine(stderr, L"hxconfig: " + text);
    return exitFailed;
}

int reportUsage(const std::wstring& text) {
    hxtools::writeLine(stderr, hxtools::usageMistakeLine(L"hxconfig", text));
    return exitUsage;
}

} // namespace hxconfig
