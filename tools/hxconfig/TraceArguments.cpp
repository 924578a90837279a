/*
 * Pulls --group and --component out of the trace arguments through splitOptions, which hands each
 * one to takeOption. takeOption refuses repeats and checks each value. Once every option has been
 * seen, parseTraceArguments requires --group whenever --component is given.
 */
#include "TraceArguments.h"

#include "LogArguments.h"
#include "OptionWords.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
// A key name of its own: a backslash would reach into keys below it.
int takeGroup(const std::wstring& text, TraceArguments& parsed) {
    // An empty name is refused along with names that contain a backslash.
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
        return reportUsage(L"--component takes a module's file name such as dllhost, without a folder; \"" +
                           text + L"\" is none");
    }
    return exitOk;
}

// splitOptions is given only these two options, so anything that is not --group here is
// --component. Repeats are caught because parsed starts with both fields empty.
int takeOption(const std::wstring& option, const std::wstring& value, TraceArguments& parsed) {
    if (option == L"--group") {
        return parsed.group ? reportUsage(L"--group is given twice") : takeGroup(value, parsed);
    }
    return parsed.component ? reportUsage(L"--component is given twice") : takeComponent(value, parsed);
}
} // namespace

int parseTraceArguments(const Arguments& arguments, TraceArguments& parsed) {
    if (const int status = splitOptions(arguments, {L"--group", L"--component"}, parsed.words,
                                        [&](const std::wstring& option, const std::wstring& value) {
                                            return takeOption(option, value, parsed);
                                        })) {
        return status;
    }
    // This is checked after all options are taken, so "--component x --group y" is accepted in
    // either order.
    if (parsed.component && !parsed.group) {
        return reportUsage(L"--component needs --group: a component's key lies below its group's");
    }
    return exitOk;
}

} // namespace hxconfig
