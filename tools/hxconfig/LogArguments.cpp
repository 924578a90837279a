/*
 * Takes the --exe and --lines options out of a log command's words through splitOptions, checking
 * each value as it comes and refusing a repeat. executableBaseName turns an executable name into
 * the base name the logger uses for its folder.
 */
#include "LogArguments.h"

#include <cwchar>

#include "NumberText.h"
#include "OptionWords.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
constexpr unsigned maxLines = 1000000;

bool endsWithExe(const std::wstring& text) {
    // Compares the last four characters without regard to case, so DLLHOST.EXE counts.
    return text.size() >= 4 && _wcsicmp(text.c_str() + text.size() - 4, L".exe") == 0;
}

// Characters no file name holds; a trailing dot or blank would be dropped by the file system,
// so the folder would belong to another name.
bool usableFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L".." || name.back() == L'.' || name.back() == L' ') {
        return false;
    }
    for (const wchar_t c : name) {
        // Control characters below 32 and the reserved punctuation are refused; every other
        // character passes.
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr) {
            return false;
        }
    }
    return true;
}

int takeExecutable(const std::wstring& text, LogArguments& parsed) {
    parsed.executable = executableBaseName(text);
    if (!parsed.executable) {
        return reportUsage(
            L"--exe takes an executable's file name such as dllhost or dllhost.exe, without a folder; \"" +
            text + L"\" is none");
    }
    return exitOk;
}

int takeLines(const std::wstring& text, LogArguments& parsed) {
    const auto number = parseUnsigned(text, maxLines);
    // parseUnsigned is given maxLines as its bound, and zero is refused here, so the range is 1 to
    // 1000000.
    if (!number || *number == 0) {
        return reportUsage(L"--lines takes a number from 1 to " + std::to_wstring(maxLines) + L"; \"" + text +
                           L"\" is none");
    }
    parsed.lines = static_cast<unsigned>(*number);
    return exitOk;
}

int takeOption(const std::wstring& option, const std::wstring& value, LogArguments& parsed) {
    if (option == L"--exe") {
        return parsed.executable ? reportUsage(L"--exe is given twice") : takeExecutable(value, parsed);
    }
    // Any option other than --exe is --lines, the only other one named to splitOptions.
    return parsed.lines ? reportUsage(L"--lines is given twice") : takeLines(value, parsed);
}
} // namespace

std::optional<std::wstring> executableBaseName(const std::wstring& text) {
    // "dllhost.exe" becomes "dllhost", but ".exe" alone leaves an empty name and is refused, and
    // "name.exe." keeps its trailing dot and is refused too.
    const std::wstring name = endsWithExe(text) ? text.substr(0, text.size() - 4) : text;
    return usableFileName(name) ? std::optional<std::wstring>(name) : std::nullopt;
}

int parseLogArguments(const Arguments& arguments, LogArguments& parsed) {
    return splitOptions(arguments, {L"--exe", L"--lines"}, parsed.words,
                        [&](const std::wstring& option, const std::wstring& value) {
                            return takeOption(option, value, parsed);
                        });
}

} // namespace hxconfig
