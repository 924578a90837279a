/*
 * Maps an executable to the folder and log.ini its loggers use, and maps an INI path back to the
 * executable whose writers use it. The forward direction builds a LogFileLayout under the root
 * folder it reports, always with the default group and host. The reverse direction splits the path
 * into backslash steps and checks case-insensitively that the root folder's steps stand just above
 * the executable's folder, or above its group's folder.
 */
#include "LogLocations.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include <windows.h>

#include "Arguments.h"
#include "Logging/LogDefaults.h"
#include "ToolError.h"

namespace hxconfig {

using ETWLogging::LogFileLayout;

namespace {
int rootFolder(std::wstring& root) {
    if (const DWORD error = LogFileLayout::RootFolder(root)) {
        return reportError(L"cannot find the common application-data folder", error);
    }
    return exitOk;
}

// Backslash-separated steps, empty ones dropped.
std::vector<std::wstring> stepsOf(const std::wstring& path) {
    std::vector<std::wstring> steps;
    std::size_t start = 0;
    // The <= takes the last step that ends at path.size(); start then becomes size + 1 and the
    // loop stops.
    while (start <= path.size()) {
        // A missing backslash gives npos, clamped to the path's end. "a\\b" gives a and b, because
        // end > start drops the empty step between the two backslashes.
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        if (end > start) {
            steps.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return steps;
}

// True when the steps from `at` on are those of the root log folder ("Halvex", "HXLOGS").
bool isRootAt(const std::vector<std::wstring>& steps, std::size_t at) {
    const std::vector<std::wstring> root = stepsOf(LogFileLayout::RootBelow(L""));
    if (at + root.size() > steps.size()) {
        return false;
    }
    for (std::size_t i = 0; i < root.size(); ++i) {
        if (_wcsicmp(steps[at + i].c_str(), root[i].c_str()) != 0) {
            return false;
        }
    }
    return true;
}

LogFileLayout layoutIn(const std::wstring& root, const std::wstring& executable) {
    return LogFileLayout(root, ETWLogging::defaultGroup, executable, ETWLogging::defaultHost);
}
} // namespace

int logLayoutOf(const std::wstring& executable, std::optional<LogFileLayout>& layout) {
    std::wstring root;
    if (const int status = rootFolder(root)) {
        return status;
    }
    layout = layoutIn(root, executable);
    return exitOk;
}

int settingsIniOf(const std::optional<std::wstring>& executable, std::wstring& path) {
    std::wstring root;
    if (const int status = rootFolder(root)) {
        return status;
    }
    // With an executable this is its own log.ini under the default group; without one it is the
    // root log.ini.
    path = executable ? layoutIn(root, *executable).PerExecutableIniPath() : LogFileLayout::RootIniPath(root);
    return exitOk;
}

std::optional<std::wstring> logWriterOf(const std::wstring& iniPath) {
    const std::vector<std::wstring> steps = stepsOf(iniPath);
    const std::size_t rootSteps = stepsOf(LogFileLayout::RootBelow(L"")).size();
    // ROOT\EXE\log.ini or ROOT\GROUP\EXE\log.ini
    constexpr std::size_t belowRootWithoutGroup = 2;
    constexpr std::size_t belowRootWithGroup = 3;
    // The path must have at least the root steps, an executable folder and a file named like the
    // root INI file, compared without case.
    if (steps.size() < rootSteps + belowRootWithoutGroup ||
        _wcsicmp(steps.back().c_str(), LogFileLayout::RootIniPath(L"").c_str()) != 0) {
        return std::nullopt;
    }
    // Tries EXE\log.ini and then GROUP\EXE\log.ini. With root steps R1\R2, the path
    // C:\X\R1\R2\G\APP\log.ini has 7 steps: at 7-2-2=3, R2 does not match R1; at 7-3-2=2 the root
    // matches, giving APP.
    for (const std::size_t below : {belowRootWithoutGroup, belowRootWithGroup}) {
        if (steps.size() >= rootSteps + below && isRootAt(steps, steps.size() - below - rootSteps)) {
            // Both layouts end in EXE\log.ini, so the executable is always the second-to-last
            // step.
            return steps[steps.size() - 2];
        }
    }
    return std::nullopt;
}

} // namespace hxconfig
