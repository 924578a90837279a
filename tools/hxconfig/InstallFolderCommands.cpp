/*
 * Reads, writes and deletes the install folder value that each architecture's servers read under
 * HKLM, with a registry view and value name per architecture. runInstallFolderCommand first takes
 * out --arch, then matches the verb, then narrows machineArchitectures to the one named. get and
 * clear work over the whole selection, while set needs a single architecture. set checks the
 * folder, writes it, reads it back through the same view and warns when the bus library is not in
 * it yet.
 */
#include "InstallFolderCommands.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "CommandWords.h"
#include "ConsoleText.h"
#include "OptionWords.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "WordSuggestion.h"
#include "dll/FullyQualifiedFolder.h"
#include "dll/InstallFolderSetting.h"
#include "utils/CRegKey.h"

namespace hxconfig {

namespace {
using Corvane::InstallFolderSetting;

// The counts are 1 and 1 for set, for its one FOLDER word, and 0 for get and clear, whose only
// input is the --arch option taken out beforehand.
const std::vector<Verb> verbs = {
    {L"set", 1, 1, L"FOLDER --arch x64|x86"},
    {L"get", 0, 0, L"[--arch x64|x86]"},
    {L"clear", 0, 0, L"[--arch x64|x86]"},
};

const wchar_t* const busLibrary = L"EventRelay.dll";

// Where the servers of one architecture read their install folder.
struct ServerArchitecture {
    const wchar_t* word;      // x64, x86
    REGSAM viewFlag;          // the view the server reads
    const wchar_t* valueName; // "Install Dir", "Install Dir32"
};

std::vector<ServerArchitecture> machineArchitectures() {
    // With one view the sole architecture is x86, opened with no view flag and the non-32 value
    // name; with two, x64 reads the 64-bit view and x86 the 32-bit view under its own value name.
    if (!machineHasTwoViews()) {
        return {{L"x86", 0, InstallFolderSetting::valueName(false)}};
    }
    return {{L"x64", KEY_WOW64_64KEY, InstallFolderSetting::valueName(false)},
            {L"x86", KEY_WOW64_32KEY, InstallFolderSetting::valueName(true)}};
}

int selectArchitectures(const std::optional<std::wstring>& word, std::vector<ServerArchitecture>& selected) {
    // Starts from every architecture the machine has, so no --arch leaves all of them selected.
    selected = machineArchitectures();
    if (!word) {
        return exitOk;
    }
    // Compared in lower case, so --arch X64 selects x64.
    const std::wstring lower = lowerCaseWord(*word);
    for (const auto& architecture : selected) {
        if (lower == architecture.word) {
            selected = {architecture};
            return exitOk;
        }
    }
    // Reached for x64 only when the machine lists x86 alone, which gets its own reason instead of
    // a suggestion.
    if (lower == L"x64") {
        return reportUsage(L"--arch x64: this is 32-bit Windows, which runs x86 servers only");
    }
    return reportUsage(L"--arch takes x64 or x86, not " + quoted(*word) +
                       hxtools::didYouMean(*word, {L"x64", L"x86"}));
}

std::wstring valueShown(const ServerArchitecture& architecture) {
    return std::wstring(L"HKLM\\") + InstallFolderSetting::keyPath() + L" \"" + architecture.valueName +
           L"\"";
}

std::wstring label(const ServerArchitecture& architecture) {
    return std::wstring(architecture.word) + L" (" + architecture.valueName + L"): ";
}

DWORD readFolder(const ServerArchitecture& architecture, std::wstring& folder) {
    Vornix::CRegKey key;
    const DWORD error = key.Open(HKEY_LOCAL_MACHINE, InstallFolderSetting::keyPath(),
                                 KEY_QUERY_VALUE | architecture.viewFlag);
    // The view flag is part of the access mask, so each architecture's value comes from the view
    // its servers read; a failed open is returned without reading.
    return error != ERROR_SUCCESS ? error : key.ReadString(architecture.valueName, folder);
}

std::wstring describe(const std::wstring& folder) {
    return Corvane::isFullyQualifiedFolder(folder)
               ? folder
               : folder + L" (not fully qualified: the server does not search it)";
}

int get(const std::vector<ServerArchitecture>& selected) {
    bool any = false;
    for (const auto& architecture : selected) {
        std::wstring folder;
        const DWORD error = readFolder(architecture, folder);
        any = any || error == ERROR_SUCCESS;
        // With one architecture a missing value is an error with its reason; with several, each
        // gets a labelled line, "(not set)" when missing.
        if (selected.size() == 1 && error == ERROR_SUCCESS) {
            hxtools::writeLine(stdout, describe(folder));
        } else if (selected.size() == 1) {
            return reportError(L"no " + valueShown(architecture) + L": its servers look for " + busLibrary +
                                   L" beside the client only",
                               error);
        } else {
            hxtools::writeLine(stdout, label(architecture) +
                                           (error == ERROR_SUCCESS ? describe(folder) : L"(not set)"));
        }
    }
    // Several architectures fail only when none of them had a value.
    return any ? exitOk : exitFailed;
}

int checkFolder(const std::wstring& folder) {
    if (!Corvane::isFullyQualifiedFolder(folder)) {
        return reportUsage(
            quoted(folder) +
            L" is not a fully qualified folder (C:\\... or \\\\server\\share\\...): the server does not "
            L"search it");
    }
    // Checked after qualification, so a relative folder of any length gets the qualification
    // reason.
    if (folder.size() > InstallFolderSetting::maxLength) {
        return reportUsage(L"the folder is longer than " + std::to_wstring(InstallFolderSetting::maxLength) +
                           L" characters, which the server does not read");
    }
    return exitOk;
}

void warnWithoutLibrary(const std::wstring& folder) {
    const std::wstring path = folder + (folder.back() == L'\\' ? L"" : L"\\") + busLibrary;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A directory of that name counts as no library; this only warns, and the value stays written.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        hxtools::writeLine(stderr, L"hxconfig: warning: there is no " + path + L" yet");
    }
}

int set(const std::wstring& folder, const ServerArchitecture& architecture) {
    if (const int status = checkFolder(folder)) {
        return status;
    }
    Vornix::CRegKey key;
    if (const DWORD error =
            key.Create(HKEY_LOCAL_MACHINE, InstallFolderSetting::keyPath(), nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_READ | KEY_WRITE | architecture.viewFlag)) {
        return reportError(std::wstring(L"cannot create HKLM\\") + InstallFolderSetting::keyPath(), error);
    }
    if (const DWORD error = key.WriteString(architecture.valueName, folder.c_str())) {
        return reportError(L"cannot write " + valueShown(architecture), error);
    }
    std::wstring read;
    // Read back through a fresh key in the same view, so a value that does not come back unchanged
    // is a failure even though the write succeeded.
    if (readFolder(architecture, read) != ERROR_SUCCESS || read != folder) {
        return reportFailure(valueShown(architecture) + L" does not read back as written");
    }
    hxtools::writeLine(stdout, L"written " + valueShown(architecture) + L", read by " + architecture.word +
                                   L" servers");
    warnWithoutLibrary(folder);
    return exitOk;
}

int clear(const std::vector<ServerArchitecture>& selected) {
    for (const auto& architecture : selected) {
        Vornix::CRegKey key;
        DWORD error = key.Open(HKEY_LOCAL_MACHINE, InstallFolderSetting::keyPath(),
                               KEY_READ | KEY_WRITE | architecture.viewFlag);
        if (error == ERROR_SUCCESS) {
            error = key.DeleteValue(architecture.valueName);
        }
        // ERROR_FILE_NOT_FOUND, from the open or the delete, is reported as "was not set"; any
        // other error stops before the remaining architectures.
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
            return reportError(L"cannot delete " + valueShown(architecture), error);
        }
        hxtools::writeLine(stdout, (error == ERROR_SUCCESS ? L"deleted " : L"was not set: ") +
                                       valueShown(architecture));
    }
    return exitOk;
}
} // namespace

int runInstallFolderCommand(const Arguments& arguments) {
    std::vector<std::wstring> words;
    std::optional<std::wstring> arch;
    const Verb* verb = nullptr;
    std::vector<ServerArchitecture> selected;
    if (const int status =
            splitOptions(arguments, {L"--arch"}, words, [&](const std::wstring&, const std::wstring& value) {
                // Keeps the first --arch and refuses a second; the comma expression stores the
                // value and yields exitOk.
                return arch ? reportUsage(L"--arch is given twice") : (arch = value, exitOk);
            })) {
        return status;
    }
    if (const int status = findVerb(L"installdir", words, verbs, verb)) {
        return status;
    }
    // Chosen before the verb branches, so a bad --arch is refused for get and clear too.
    if (const int status = selectArchitectures(arch, selected)) {
        return status;
    }
    if (words[0] == L"get") {
        return get(selected);
    }
    if (words[0] == L"clear") {
        return clear(selected);
    }
    // Without --arch, set goes ahead only where the machine has one architecture; front() is then
    // that one, or the one --arch picked.
    if (!arch && selected.size() > 1) {
        return reportUsage(L"installdir set needs --arch x64 or x86: each architecture's server loads the " +
                           std::wstring(busLibrary) + L" of its own architecture");
    }
    return set(words[1], selected.front());
}

} // namespace hxconfig
