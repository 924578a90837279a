/*
 * Builds every path and name the file logger uses from the root log folder, an optional group, the
 * executable's base name and an optional host. The constructor fixes the executable's log folder
 * and the file stem once. The static helpers derive the root folder from the common
 * application-data folder, and the numbered file and mutex names from a stem or base name, so
 * every process computes the same names for the same executable.
 */
#include "Logging/LogFileLayout.h"

#include <cwchar>
#include <new>

#include "utils/ProgramDataFolder.h"
#include "utils/ShlObjAPI.h"

namespace ETWLogging {

namespace {
const wchar_t* const logRootBelowProgramData = L"\\Halvex\\HXLOGS\\";
const wchar_t* const iniName = L"log.ini";
const wchar_t* const mutexSuffix = L"_CAD0E02E86CD4436B6318C111B9092AC";

// Invariant, so that every process maps a name the same way whatever its locale.
std::wstring LowerCase(const std::wstring& text) {
    std::wstring lower(text);
    // LCMapStringEx maps into a copy of equal length; an empty name skips the call and comes back
    // as it is.
    if (!lower.empty()) {
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.c_str(), static_cast<int>(text.size()),
                      lower.data(), static_cast<int>(lower.size()), nullptr, nullptr, 0);
    }
    return lower;
}
} // namespace

// The root ends with a backslash, so root "...\HXLOGS\" with group "svc" and "dllhost" gives
// "...\HXLOGS\svc\dllhost". fileStem_ is built from logFolder_, which works only because
// logFolder_ is declared first and so is initialised first.
LogFileLayout::LogFileLayout(const std::wstring& rootFolder, const wchar_t* group,
                             const std::wstring& executableBaseName, const wchar_t* host)
    : logFolder_(group != nullptr ? rootFolder + group + L'\\' + executableBaseName
                                  : rootFolder + executableBaseName),
      fileStem_(FileStem(logFolder_, executableBaseName, host)) {}

std::wstring LogFileLayout::RootBelow(const std::wstring& programData) {
    return programData + logRootBelowProgramData;
}

std::wstring LogFileLayout::FileStem(const std::wstring& logFolder, const std::wstring& executableBaseName,
                                     const wchar_t* host) {
    std::wstring stem = logFolder + L'\\' + executableBaseName;
    if (host != nullptr && *host != L'\0') {
        stem += L'_';
        stem += host;
    }
    return stem;
}

std::wstring LogFileLayout::NumberedFile(const std::wstring& stem, unsigned index) {
    wchar_t number[16];
    // Index 7 gives "007" and 1234 gives "1234"; 16 characters hold any unsigned value.
    std::swprintf(number, 16, L"%03u", index);
    return stem + number + L".log";
}

std::wstring LogFileLayout::MutexName(const std::wstring& executableBaseName) {
    return LowerCase(executableBaseName) + mutexSuffix;
}

DWORD LogFileLayout::ProgramDataFolder(std::wstring& folder) {
    Vornix::ShlObjAPI shell;
    return Vornix::programDataFolder(shell, folder);
}

DWORD LogFileLayout::RootFolder(std::wstring& folder) {
    std::wstring programData;
    if (const DWORD error = ProgramDataFolder(programData)) {
        return error;
    }
    // Only the concatenation can throw here; its bad_alloc becomes a Windows error, so the
    // function never throws.
    try {
        folder = RootBelow(programData);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

std::wstring LogFileLayout::PerExecutableIniPath() const {
    return logFolder_ + L'\\' + iniName;
}

std::wstring LogFileLayout::RootIniPath(const std::wstring& rootFolder) {
    return rootFolder + iniName;
}

std::wstring LogFileLayout::LogFilePath(unsigned index) const {
    return NumberedFile(fileStem_, index);
}

} // namespace ETWLogging
