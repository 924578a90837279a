/*
 * Runs the "log" command. It takes --view out of the arguments, parses the remaining words as log
 * arguments, matches the first word against the verb table, and rejects options that do not go
 * with that verb. It then hands off to list, show, mechanism, set or get. Each step returns a
 * nonzero exit status on failure, and the first such status ends the command.
 */
#include "LogCommands.h"

#include "CommandWords.h"
#include "LogArguments.h"
#include "LogListCommand.h"
#include "LogMechanismCommand.h"
#include "LogSettingCommands.h"
#include "LogShowCommand.h"
#include "RegistryView.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
// The numbers in each entry match how many words that verb's handler reads after the verb: set
// reads words[1] and words[2], mechanism and get read words[1], and show and list read none.
const std::vector<Verb> verbs = {
    {L"mechanism", 1, 1, L"file|trace|show"},
    {L"set", 2, 2, L"NAME VALUE"},
    {L"get", 1, 1, L"NAME"},
    {L"show", 0, 0, L"--exe EXE"},
    {L"list", 0, 0, L""},
};

int runMechanism(const LogArguments& parsed, const std::optional<std::wstring>& view) {
    if (parsed.executable) {
        // The mechanism is one registry value for all executables, so --exe is refused rather than
        // silently ignored.
        return reportUsage(L"the logging mechanism holds for every executable: --exe does not go with it");
    }
    return runLogMechanismCommand(parsed.words[1], view);
}

// The logs are kept per executable, and no executable is the obvious one: the product runs
// inside whichever program loads it.
int runShow(const LogArguments& parsed) {
    if (!parsed.executable) {
        return reportUsage(L"log show needs --exe NAME: each executable has logs of its own");
    }
    return showLog(*parsed.executable, parsed.lines);
}

// The log files and log.ini are one set for the whole machine, seen alike by both architectures.
int checkOptions(const LogArguments& parsed, const std::optional<std::wstring>& view) {
    // Runs only after findVerb has succeeded, so words[0] is one of the table's verbs.
    if (parsed.lines && parsed.words[0] != L"show") {
        return reportUsage(L"--lines goes with log show only");
    }
    // --view was removed before the log arguments were parsed, so it arrives here as its own value
    // rather than in parsed.
    if (view && parsed.words[0] != L"mechanism") {
        return reportUsage(
            L"--view goes with log mechanism only: log files and log.ini are the same for both views");
    }
    if (parsed.executable && parsed.words[0] == L"list") {
        return reportUsage(L"log list names every executable that has logs: --exe does not go with it");
    }
    return exitOk;
}
} // namespace

int runLogCommand(const Arguments& arguments) {
    // Copied so that --view can be taken out of the list before the remaining words are parsed as
    // log arguments.
    Arguments words = arguments;
    std::optional<std::wstring> view;
    LogArguments parsed;
    const Verb* verb = nullptr;
    // The order matters: parseLogArguments sees only the words left after --view and its value are
    // gone.
    if (const int status = takeViewOption(words, view)) {
        return status;
    }
    if (const int status = parseLogArguments(words, parsed)) {
        return status;
    }
    if (const int status = findVerb(L"log", parsed.words, verbs, verb)) {
        return status;
    }
    if (const int status = checkOptions(parsed, view)) {
        return status;
    }
    const std::wstring& name = parsed.words[0];
    if (name == L"show") {
        return runShow(parsed);
    }
    if (name == L"list") {
        return listLogs();
    }
    if (name == L"mechanism") {
        return runMechanism(parsed, view);
    }
    if (name == L"set") {
        return setLogSetting(parsed.words[1], parsed.words[2], parsed.executable);
    }
    // Reached for get, the one table verb not handled above; name and setting come from words[1].
    return getLogSetting(parsed.words[1], parsed.executable);
}

} // namespace hxconfig
