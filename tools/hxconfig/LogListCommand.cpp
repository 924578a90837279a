/*
 * Lists each executable that has log files below the root log folder. It walks two folder levels,
 * groups and then the executables within each. It sums the *.log files of every executable folder
 * into a LogSet and prints one line per set. Folders without log files are left out. When nothing
 * is found, a note on standard error names the logging mechanism of the tool's own registry view.
 */
#include "LogListCommand.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

#include "Arguments.h"
#include "ConsoleText.h"
#include "LogMechanismCommand.h"
#include "Logging/LogDefaults.h"
#include "Logging/LogFileLayout.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "utils/UniqueResource.h"

namespace hxconfig {

namespace {
using ETWLogging::LogFileLayout;

// newest starts at zero, so the first file's write time always compares greater and replaces it.
struct LogSet {
    std::wstring name; // the executable, after its group when that is not the product's
    unsigned files = 0;
    unsigned long long bytes = 0;
    FILETIME newest{};
};

// The entries of folder that match pattern: sub-folders or files.
template <typename Visit>
void forEachEntry(const std::wstring& folder, const wchar_t* pattern, bool folders, Visit visit) {
    WIN32_FIND_DATAW found;
    // Folder and pattern are joined with a backslash, so a folder ending in one would give a
    // doubled separator; listLogs strips trailing backslashes for this reason.
    Vornix::UniqueFindHandle search(FindFirstFileW((folder + L"\\" + pattern).c_str(), &found));
    // A missing folder or no match gives no visits rather than an error.
    if (!search) {
        return;
    }
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A "*" pattern also returns "." and ".."; they are skipped so the walk never visits the
        // folder itself or its parent.
        if (isFolder == folders && std::wcscmp(found.cFileName, L".") != 0 &&
            std::wcscmp(found.cFileName, L"..") != 0) {
            visit(found);
        }
    } while (FindNextFileW(search.get(), &found));
}

LogSet logSetIn(const std::wstring& folder, const std::wstring& name) {
    LogSet set;
    set.name = name;
    forEachEntry(folder, L"*.log", false, [&](const WIN32_FIND_DATAW& file) {
        ++set.files;
        // Joins the two 32-bit halves; for example, high 1 and low 16 give 4294967312 bytes.
        set.bytes += (static_cast<unsigned long long>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
        if (CompareFileTime(&file.ftLastWriteTime, &set.newest) > 0) {
            set.newest = file.ftLastWriteTime;
        }
    });
    return set;
}

std::vector<LogSet> logSets(const std::wstring& root) {
    std::vector<LogSet> sets;
    forEachEntry(root, L"*", true, [&](const WIN32_FIND_DATAW& group) {
        const std::wstring groupFolder = root + L"\\" + group.cFileName;
        // Compared case-insensitively, as folder names are. The product's own group is left out of
        // the printed name; any other group shows as GROUP\EXE.
        const bool ours = _wcsicmp(group.cFileName, ETWLogging::defaultGroup) == 0;
        forEachEntry(groupFolder, L"*", true, [&](const WIN32_FIND_DATAW& executable) {
            const std::wstring name =
                ours ? executable.cFileName : std::wstring(group.cFileName) + L"\\" + executable.cFileName;
            LogSet set = logSetIn(groupFolder + L"\\" + executable.cFileName, name);
            if (set.files > 0) {
                sets.push_back(set);
            }
        });
    });
    return sets;
}

std::wstring localTime(const FILETIME& time) {
    FILETIME local;
    SYSTEMTIME parts;
    // Either conversion failing gives "unknown" instead of a bogus date.
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) {
        return L"unknown";
    }
    // The formatted time is 19 characters, so 32 leaves room for the terminator.
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", parts.wYear, parts.wMonth, parts.wDay,
                  parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

std::wstring describe(const LogSet& set) {
    // For example, one file of 2048 bytes gives "NAME: 1 file, 2048 bytes, newest line " followed
    // by the local time.
    return set.name + L": " + std::to_wstring(set.files) + (set.files == 1 ? L" file, " : L" files, ") +
           std::to_wstring(set.bytes) + L" bytes, newest line " + localTime(set.newest);
}
} // namespace

int listLogs() {
    std::wstring root;
    if (const DWORD error = LogFileLayout::RootFolder(root)) {
        return reportError(L"cannot find the common application-data folder", error);
    }
    // A root made only of backslashes ends up empty.
    while (!root.empty() && root.back() == L'\\') {
        root.pop_back();
    }
    const std::vector<LogSet> sets = logSets(root);
    for (const LogSet& set : sets) {
        hxtools::writeLine(stdout, describe(set));
    }
    // Finding nothing is not an error: stdout stays empty, the note goes to stderr, and the status
    // is exitOk.
    if (sets.empty()) {
        hxtools::writeLine(stderr, L"hxconfig: no executable has log files in " + root +
                                       L"; the logging mechanism of the " + ownView().name + L" is " +
                                       loggingMechanismIn(ownView().flag));
    }
    return exitOk;
}

} // namespace hxconfig
