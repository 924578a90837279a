/*
 * Reads and writes the logging-mechanism DWORD under HKLM in each chosen registry view. The words
 * file and trace write the value to every view in turn and read it back after each write; show
 * prints what each view holds. All reads go through loggingMechanismValueIn, which gives the trace
 * value when the key cannot be opened.
 */
#include "LogMechanismCommand.h"

#include <vector>

#include "Arguments.h"
#include "CommandWords.h"
#include "Logging/LogMechanisms.h"
#include "Logging/LoggingMechanism.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "ViewReadings.h"
#include "WordSuggestion.h"
#include "utils/CObfuscatedRegKey.h"

namespace hxconfig {

namespace {
using namespace ETWLogging;

// What the product does with the value: only 1 means files, so "trace" writes 0.
constexpr DWORD traceMechanism = 0;

std::wstring valuePath() {
    // Used only to name the value in messages and readings.
    return std::wstring(L"HKLM\\") + LOGGING_SETTINGS_KEY + L"\\" + LOGGING_MECHANISM_VALUE;
}

int show(const std::vector<RegistryView>& views) {
    std::vector<ViewReading> readings;
    for (const auto& view : views) {
        // Each reading's status is ERROR_SUCCESS, because the reader falls back to trace instead
        // of failing.
        readings.push_back({view, ERROR_SUCCESS, {loggingMechanismIn(view.flag)}});
    }
    return printReadings(valuePath(), readings);
}

int setIn(DWORD mechanism, const RegistryView& view) {
    const std::wstring where = std::wstring(L" in the ") + view.name;
    Vornix::CObfuscatedRegKey key;
    // Creates the key if it is absent; the view's flag picks which registry view is opened.
    if (const DWORD error = key.Create(HKEY_LOCAL_MACHINE, LOGGING_SETTINGS_KEY, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(std::wstring(L"cannot create HKLM\\") + LOGGING_SETTINGS_KEY + where, error);
    }
    if (const DWORD error = key.WriteDword(LOGGING_MECHANISM_VALUE, mechanism)) {
        return reportError(L"cannot write " + valuePath() + where, error);
    }
    // Reads back the way the readers read it, so a value that does not compare equal fails with
    // its own message.
    if (loggingMechanismValueIn(view.flag) != mechanism) {
        return reportFailure(valuePath() + where + L" does not read back as written");
    }
    return exitOk;
}

int set(DWORD mechanism, const std::vector<RegistryView>& views) {
    for (const auto& view : views) {
        // Stops at the first view that fails: views before it stay written, and no "written"
        // summary is printed.
        if (const int status = setIn(mechanism, view)) {
            return status;
        }
    }
    printViewsTouched(L"written", views);
    return exitOk;
}
} // namespace

DWORD loggingMechanismValueIn(REGSAM viewFlag) {
    Vornix::CObfuscatedRegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, LOGGING_SETTINGS_KEY, KEY_QUERY_VALUE | viewFlag) != ERROR_SUCCESS) {
        // A key that cannot be opened reads as trace, the same as any value other than the file
        // one.
        return traceMechanism;
    }
    return ReadLoggingMechanism(&key);
}

std::wstring loggingMechanismIn(REGSAM viewFlag) {
    // Every value but the file one reads as "trace".
    return loggingMechanismValueIn(viewFlag) == LOG_MECHANISM_FILE ? L"file" : L"trace";
}

int runLogMechanismCommand(const std::wstring& givenWord, const std::optional<std::wstring>& viewWord) {
    std::vector<RegistryView> views;
    if (const int status = parseRegistryViews(viewWord, views)) {
        return status;
    }
    // Lowercased so that "FILE" is accepted; the error message still quotes the word as given.
    const std::wstring word = lowerCaseWord(givenWord);
    if (word == L"file") {
        return set(LOG_MECHANISM_FILE, views);
    }
    if (word == L"trace") {
        return set(traceMechanism, views);
    }
    if (word == L"show") {
        return show(views);
    }
    return reportUsage(L"log mechanism takes file, trace or show, not " + quoted(givenWord) +
                       hxtools::didYouMean(givenWord, {L"file", L"trace", L"show"}));
}

} // namespace hxconfig
