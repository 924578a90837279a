#include "TraceArguments.h"

#include "LogArguments.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
// A key name of its own: a backslash would reach into keys below it.
int takeGroup(const std::wstring& text, TraceArguments& parsed) {
    if (text.empty() || text.find(L'\\') != std::wstring::npos) {
        return reportUsage(L"--group takes a group name without backslashes, such as _no_group; \"" + text +
                           L"\" is none");
    }
    parsed.group = text;
    return exitOk;
}

// The logger names a component after its module's file name without the extension.
int takeComponent(const std::wstring& text, TraceArguments& parsed) {
    parsed.component = executableBaseName(text);
    if (!parsed.component) {
        return reportUsage(L"--component takes a module's file name such as dllhost, without a folder; \"" + text +
                           L"\" is none");
    }
    return exitOk;
}

int takeOption(const std::wstring& option, const std::wstring& value, TraceArguments& parsed) {
    if (option == L"--group") {
        return parsed.group ? reportUsage(L"--group is given twice") : takeGroup(value, parsed);
    }
    return parsed.component ? reportUsage(L"--component is given twice") : takeComponent(value, parsed);
}
} // namespace

int parseTraceArguments(const Arguments& arguments, TraceArguments& parsed) {
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::wstring& word = arguments[at];
        if (word.compare(0, 2, L"--") != 0) {
            parsed.words.push_back(word);
            continue;
        }
        if (word != L"--group" && word != L"--component") {
            return reportUsage(L"unknown option " + word);
        }
        if (at + 1 == arguments.size()) {
            return reportUsage(word + L" needs a value");
        }
        if (const int status = takeOption(word, arguments[++at], parsed)) {
            return status;
        }
    }
    if (parsed.component && !parsed.group) {
        return reportUsage(L"--component needs --group: a component's key lies below its group's");
    }
    return exitOk;
}

} // namespace hxconfig
