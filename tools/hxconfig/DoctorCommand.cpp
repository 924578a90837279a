/*
 * Runs the doctor command: it takes --view and --client from the arguments, refuses any word left
 * over, resolves the views and makes the client folder a full path. For each selected view it
 * builds a ViewDoctor and prints its lines, in view order. verdict then reads all the doctors to
 * print a single line and choose the exit status.
 */
#include "DoctorCommand.h"

#include <cstdio>
#include <optional>
#include <vector>

#include <windows.h>

#include "ConsoleText.h"
#include "Logging/CLoggerHolder.h"
#include "Logging/LogDefaults.h"
#include "OptionWords.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "ViewDoctor.h"

namespace hxconfig {

namespace {
const std::wstring clientOption = L"--client";

// The product's search below logs through the process's logger; this tool's own lines have no
// place among the diagnostics it looks at.
void silenceProductLogging() {
    using namespace ETWLogging;
    // Fetches the logger with the product's defaults and releases the reference, before any
    // ViewDoctor runs. A throw is swallowed, so the diagnosis still runs.
    try {
        GetLogger(defaultApplicationName, defaultGroup, defaultModule, defaultHost, defaultMechanism)
            ->Release();
    } catch (...) {
        // Without a logger there is nothing to silence.
    }
}

// Full, and ending in a backslash as the host's folder does when the server expands it.
int clientFolderOf(const std::optional<std::wstring>& given, std::wstring& folder) {
    const std::wstring relative = given ? *given : L".";
    const DWORD length = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return reportError(L"cannot make a full path of \"" + relative + L"\"", GetLastError());
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(relative.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return reportError(L"cannot make a full path of \"" + relative + L"\"", GetLastError());
    }
    full.resize(written);
    if (full.back() != L'\\') {
        full += L'\\';
    }
    folder = full;
    return exitOk;
}

// Published when every architecture that has the class registered would publish, and one does.
int verdict(const std::vector<ViewDoctor>& doctors, const std::wstring& clientFolder) {
    const std::wstring report = L"verdict: a report from " + clientFolder;
    std::wstring publishers;
    // Unregistered views are skipped. The first registered view with a failure decides the result
    // at once, so later views are not named in the output.
    for (const ViewDoctor& doctor : doctors) {
        if (!doctor.registered()) {
            continue;
        }
        if (!doctor.failure().empty()) {
            hxtools::writeLine(stdout, report + L" would not be published: " + doctor.architecture() + L": " +
                                           doctor.failure());
            return exitFailed;
        }
        publishers += (publishers.empty() ? L"" : L", ") + doctor.architecture();
    }
    // There are no publishers only when no selected view has the class registered.
    if (publishers.empty()) {
        hxtools::writeLine(stdout,
                           report + L" would not be published: the class is registered in no selected view");
        return exitFailed;
    }
    hxtools::writeLine(stdout, report + L" would be published (" + publishers + L")");
    return exitOk;
}
} // namespace

int runDoctorCommand(const Arguments& given) {
    Arguments arguments = given;
    std::optional<std::wstring> viewWord;
    std::optional<std::wstring> clientWord;
    // Options are removed first, so any word still present is stray; the message quotes only the
    // first one.
    if (const int status = takeViewOption(arguments, viewWord)) {
        return status;
    }
    if (const int status = takeOption(arguments, clientOption, L"a folder", clientWord)) {
        return status;
    }
    if (!arguments.empty()) {
        return reportUsage(L"doctor takes --client FOLDER and --view 64|32|both, not '" + arguments.front() +
                           L"'");
    }
    std::vector<RegistryView> views;
    if (const int status = parseRegistryViews(viewWord, views)) {
        return status;
    }
    std::wstring clientFolder;
    if (const int status = clientFolderOf(clientWord, clientFolder)) {
        return status;
    }
    silenceProductLogging();
    // doctors keeps each view's findings for verdict after their lines have been printed.
    std::vector<ViewDoctor> doctors;
    for (const RegistryView& view : views) {
        doctors.emplace_back(view, clientFolder);
        for (const std::wstring& line : doctors.back().lines()) {
            hxtools::writeLine(stdout, line);
        }
    }
    return verdict(doctors, clientFolder);
}

} // namespace hxconfig
