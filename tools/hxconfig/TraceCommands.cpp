#include "TraceCommands.h"

#include "TraceArguments.h"
#include "TracePropertiesCommand.h"
#include "TraceSettingCommands.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
int runProperties(const TraceArguments& parsed) {
    if (parsed.group) {
        return reportUsage(L"trace properties belong to an application: --group and --component do not go with it");
    }
    if (parsed.words.size() > 2) {
        return exitUsage;
    }
    return showTraceProperties(parsed.words.size() == 2 ? std::optional<std::wstring>(parsed.words[1])
                                                        : std::nullopt);
}
} // namespace

int runTraceCommand(const Arguments& arguments) {
    TraceArguments parsed;
    if (const int status = parseTraceArguments(arguments, parsed)) {
        return status;
    }
    const std::wstring verb = parsed.words.empty() ? L"" : parsed.words[0];
    if (verb == L"properties") {
        return runProperties(parsed);
    }
    if (verb == L"set" && parsed.words.size() == 3) {
        return setTraceSetting(parsed.words[1], parsed.words[2], parsed.group, parsed.component);
    }
    if (verb == L"get" && parsed.words.size() == 2) {
        return getTraceSetting(parsed.words[1], parsed.group, parsed.component);
    }
    return exitUsage;
}

} // namespace hxconfig
