/*
 * Runs "hxconfig trace". --view is taken out first, then --group and --component, and then the
 * verb is found among the remaining words. properties refuses both kinds of option and goes to
 * showTraceProperties. set and get first turn --view into views and then act on the chosen
 * setting.
 */
#include "TraceCommands.h"

#include "CommandWords.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "TraceArguments.h"
#include "TracePropertiesCommand.h"
#include "TraceSettingCommands.h"

namespace hxconfig {

namespace {
const std::vector<Verb> verbs = {
    {L"set", 2, 2, L"Enable|Severity VALUE"},
    {L"get", 1, 1, L"Enable|Severity"},
    {L"properties", 0, 1, L"[APP]"},
};

// The verb allows zero or one word after it, so words[1], when present, names the application.
int runProperties(const TraceArguments& parsed, const std::optional<std::wstring>& view) {
    if (parsed.group) {
        return reportUsage(
            L"trace properties belong to an application: --group and --component do not go with it");
    }
    if (view) {
        return reportUsage(L"trace properties are read in hxconfig's own view; --view does not go with them");
    }
    return showTraceProperties(parsed.words.size() == 2 ? std::optional<std::wstring>(parsed.words[1])
                                                        : std::nullopt);
}
} // namespace

int runTraceCommand(const Arguments& arguments) {
    Arguments words = arguments;
    std::optional<std::wstring> view;
    TraceArguments parsed;
    const Verb* verb = nullptr;
    std::vector<RegistryView> views;
    if (const int status = takeViewOption(words, view)) {
        return status;
    }
    if (const int status = parseTraceArguments(words, parsed)) {
        return status;
    }
    if (const int status = findVerb(L"trace", parsed.words, verbs, verb)) {
        return status;
    }
    if (parsed.words[0] == L"properties") {
        return runProperties(parsed, view);
    }
    // Views are resolved only after the properties branch, so properties refuses --view instead of
    // falling back to both views.
    if (const int status = parseRegistryViews(view, views)) {
        return status;
    }
    if (parsed.words[0] == L"set") {
        return setTraceSetting(parsed.words[1], parsed.words[2], parsed.group, parsed.component, views);
    }
    return getTraceSetting(parsed.words[1], parsed.group, parsed.component, views);
}

} // namespace hxconfig
