#include "IniValue.h"

#include <windows.h>

#include "Arguments.h"
#include "FileSnapshot.h"
#include "IniEntryBackup.h"
#include "LogFolderLock.h"
#include "LogLocations.h"
#include "Logging/LogFileLayout.h"
#include "NotAFile.h"
#include "ToolError.h"
#include "Utf16Evidence.h"
#include "utils/CObfuscatedIniReader.h"

namespace hxconfig {

namespace {
using Vornix::CObfuscatedIniReader;

constexpr DWORD millisecondsPerSecond = 1000;

bool write(const std::wstring& path, const IniValue& value) {
    CObfuscatedIniReader writer(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    writer.Load(path); // a missing file is created by the write
    return value.number ? writer.WriteInt(value.section, value.name, *value.number)
                        : writer.WriteText(value.section, value.name, value.text);
}

// Through a reader of its own, as the product would load the file.
bool readsBack(const std::wstring& path, const IniValue& value) {
    CObfuscatedIniReader reader(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    int number = 0;
    std::wstring text;
    if (!reader.Load(path)) {
        return false;
    }
    return value.number ? reader.GetInt(value.section, value.name, number) && number == *value.number
                        : reader.GetText(value.section, value.name, text) && text == value.text;
}

bool isBlank(wchar_t character) {
    return character == L' ' || character == L'\t';
}

// The profile functions write such a name, but cannot find it again to take the write back.
int refuseUnaddressableName(const std::wstring& file, const IniValue& value) {
    const std::wstring& name = value.name;
    const bool blankAtAnEnd = !name.empty() && (isBlank(name.front()) || isBlank(name.back()));
    if (name.find(L'=') == std::wstring::npos && !blankAtAnEnd) {
        return exitOk;
    }
    return reportFailure(
        value.section + L"." + name + L" does not read back from " + file +
        L": an INI name ends at \"=\" and loses the blanks at its ends; nothing was written");
}

// An executable's log.ini is shared with its writers, who keep the number of their current
// file there: a change must not interleave with theirs. No mutex guards the root log.ini; the
// writers only read it, but for putting back a value that is out of range.
int lockWritersOf(const std::wstring& path, const std::wstring& file, LogFolderLock& lock) {
    const std::optional<std::wstring> executable = logWriterOf(path);
    if (!executable) {
        return exitOk;
    }
    const std::wstring mutex = ETWLogging::LogFileLayout::MutexName(*executable);
    const DWORD error = lock.acquire(*executable);
    if (error == ERROR_TIMEOUT) {
        return reportFailure(L"the log writers of " + *executable + L" did not let go of their mutex " +
                             mutex + L" within " +
                             std::to_wstring(ETWLogging::CLogging::MUTEX_WAIT_MS / millisecondsPerSecond) +
                             L" s; nothing was written to " + file);
    }
    if (error) {
        return reportError(L"cannot take the log writers' mutex " + mutex + L" for " + file, error);
    }
    return exitOk;
}

// The profile functions would write the value in UTF-16, or turn such a file into ANSI
// text and lose its entries; the product's reader finds nothing in UTF-16.
int refuseUtf16(const std::wstring& path, const std::wstring& file) {
    FileSnapshot before;
    if (const DWORD error = before.take(path)) {
        return reportError(L"cannot read " + file, error);
    }
    if (const auto evidence = utf16Evidence(before.bytes())) {
        return reportFailure(file + L" is UTF-16 text (" + *evidence +
                             L"); the product reads INI files as ANSI text only, so nothing was written");
    }
    return exitOk;
}

int undo(const IniEntryBackup& before, const std::wstring& what) {
    if (const DWORD error = before.restore()) {
        return reportError(what + L"; putting the file back failed", error);
    }
    return reportFailure(what + L"; the file is left as it was");
}

int writeLocked(const std::wstring& path, const std::wstring& file, const IniValue& value) {
    if (const int status = refuseUtf16(path, file)) {
        return status;
    }
    IniEntryBackup before;
    if (const DWORD error = before.take(path, value.section, value.name)) {
        return reportError(L"cannot read " + file, error);
    }
    const std::wstring where = value.section + L"." + value.name;
    if (!write(path, value)) {
        return undo(before, L"cannot write " + where + L" to " + file);
    }
    if (!readsBack(path, value)) {
        return undo(before, where + L" does not read back as written from " + file);
    }
    return exitOk;
}
} // namespace

std::wstring absoluteIniPath(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : path;
}

int writeIniValue(const std::wstring& file, const IniValue& value) {
    const std::wstring path = absoluteIniPath(file);
    if (const int status = refuseUnaddressableName(file, value)) {
        return status;
    }
    if (const auto folder = notAFile(path)) {
        return reportFailure(*folder + L"; nothing was written");
    }
    LogFolderLock lock;
    if (const int status = lockWritersOf(path, file, lock)) {
        return status;
    }
    return writeLocked(path, file, value);
}

} // namespace hxconfig
