#include "Logging/CLogFileRing.h"

#include <cwchar>
#include <new>

#include "Logging/LogFileDefaults.h"
#include "Logging/LogFileLayout.h"
#include "Logging/LogIniFile.h"
#include "utils/CObfuscatedIniReader.h"

namespace ETWLogging {

namespace {

using Vornix::UniqueFileHandle;

const BYTE byteOrderMark[] = {0xFF, 0xFE};

DWORD OpenFile(const std::wstring& name, DWORD disposition, UniqueFileHandle& file) {
    file.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_ARCHIVE, nullptr));
    return file ? ERROR_SUCCESS : GetLastError();
}

DWORD CutTo(HANDLE file, LONGLONG size) {
    LARGE_INTEGER position{};
    position.QuadPart = size;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file) ? ERROR_SUCCESS
                                                                                       : GetLastError();
}

// From the start: a mark written only in part (a full disk) is no mark.
DWORD WriteByteOrderMark(HANDLE file) {
    if (const DWORD error = CutTo(file, 0)) {
        return error;
    }
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, byteOrderMark, sizeof byteOrderMark, &written, nullptr);
    if (wrote && written == sizeof byteOrderMark) {
        return ERROR_SUCCESS;
    }
    const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
    CutTo(file, 0);
    return error;
}

ULONGLONG SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& found) {
    return (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

} // namespace

CLogFileRing::CLogFileRing(const std::wstring& rootFolder, const std::wstring& folder,
                           const std::wstring& baseName, const std::wstring& host,
                           const std::wstring& perLogIniPath, PlainLogPath::Known& knownPaths)
    : folder_(folder), baseName_(baseName), host_(host), perLogIniPath_(perLogIniPath),
      plainPath_(rootFolder, folder, knownPaths) {}

std::wstring CLogFileRing::FileName(DWORD index) const {
    return LogFileLayout::NumberedFile(LogFileLayout::FileStem(folder_, baseName_, host_.c_str()), index);
}

DWORD CLogFileRing::AppendWhole(HANDLE file, const void* bytes, DWORD size) noexcept {
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, bytes, size, &written, nullptr);
    if (wrote && written == size) {
        appendAt_ += size;
        return ERROR_SUCCESS;
    }
    const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
    CutTo(file, appendAt_);
    return error;
}

DWORD CLogFileRing::Open(DWORD maxSize, DWORD maxEntries, UniqueFileHandle& file) noexcept {
    if (folder_.empty() || baseName_.empty()) {
        return ERROR_INVALID_PARAMETER;
    }
    if (file) {
        return ERROR_ALREADY_EXISTS;
    }
    try {
        const std::optional<DWORD> stored = ReadStoredIndex();
        if (stored && *stored >= maxEntries) {
            return StartFile(0, file);
        }
        return OpenAt(stored.value_or(0), maxSize, maxEntries, file);
    } catch (const std::bad_alloc&) {
        file.reset();
        return ERROR_OUTOFMEMORY;
    }
}

// A file that has reached maxSize stays as it is; writing moves on to the next number. The
// next one is the oldest, unless the stored index lags behind (it could not be stored, or a
// settings change put an old one back): a next file newer than the full one is where writing
// went on, and emptying it would lose what was just written.
DWORD CLogFileRing::OpenAt(DWORD index, DWORD maxSize, DWORD maxEntries, UniqueFileHandle& file) {
    for (DWORD followed = 0;; ++followed) {
        const std::wstring name = FileName(index);
        WIN32_FILE_ATTRIBUTE_DATA found{};
        if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &found)) {
            const DWORD error = GetLastError();
            // Only a file that is really missing may be created afresh: creating empties.
            return error == ERROR_FILE_NOT_FOUND ? CreateWithByteOrderMark(name, file) : error;
        }
        if (SizeOf(found) < maxSize) {
            return OpenAtEnd(name, file);
        }
        const DWORD next = index + 1 < maxEntries ? index + 1 : 0;
        if (followed + 1 >= maxEntries || !IsNewer(next, found.ftLastWriteTime)) {
            return StartFile(next, file);
        }
        index = next;
    }
}

bool CLogFileRing::IsNewer(DWORD index, const FILETIME& than) const {
    WIN32_FILE_ATTRIBUTE_DATA found{};
    return GetFileAttributesExW(FileName(index).c_str(), GetFileExInfoStandard, &found) &&
           CompareFileTime(&found.ftLastWriteTime, &than) > 0;
}

DWORD CLogFileRing::StartFile(DWORD index, UniqueFileHandle& file) {
    if (const DWORD error = CreateWithByteOrderMark(FileName(index), file)) {
        return error;
    }
    StoreCurrentIndex(index);
    return ERROR_SUCCESS;
}

// Emptied through a handle that was checked first: creating with truncation would empty
// whatever a link leads to before anything could be looked at.
DWORD CLogFileRing::CreateWithByteOrderMark(const std::wstring& name, UniqueFileHandle& file) {
    if (const DWORD error = OpenPlain(name, OPEN_ALWAYS, file)) {
        return error;
    }
    if (const DWORD error = WriteByteOrderMark(file.get())) {
        file.reset();
        return error;
    }
    appendAt_ = sizeof byteOrderMark;
    return ERROR_SUCCESS;
}

// A file left empty (its mark could not be written when the disk was full) gets it now.
DWORD CLogFileRing::OpenAtEnd(const std::wstring& name, UniqueFileHandle& file) {
    if (const DWORD error = OpenPlain(name, OPEN_EXISTING, file)) {
        return error;
    }
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, &end, FILE_END)) {
        const DWORD error = GetLastError();
        file.reset();
        return error;
    }
    appendAt_ = end.QuadPart;
    if (end.QuadPart < static_cast<LONGLONG>(sizeof byteOrderMark)) {
        if (const DWORD error = WriteByteOrderMark(file.get())) {
            file.reset();
            return error;
        }
        appendAt_ = sizeof byteOrderMark;
    }
    return ERROR_SUCCESS;
}

DWORD CLogFileRing::OpenPlain(const std::wstring& name, DWORD disposition, UniqueFileHandle& file) {
    if (const DWORD error = OpenFile(name, disposition, file)) {
        return error;
    }
    if (const DWORD error = plainPath_.CheckFile(file.get(), name.substr(folder_.size() + 1))) {
        file.reset();
        if (error == ERROR_ACCESS_DENIED) {
            refused_ = name;
        }
        return error;
    }
    return ERROR_SUCCESS;
}

// Used as stored: a number beyond the ring sends writing back to 000. None: the file is
// missing, unreadable or has no such value.
std::optional<DWORD> CLogFileRing::ReadStoredIndex() {
    switch (LogIniFile::Examine(perLogIniPath_)) {
    case LogIniFile::State::Missing:
        return std::nullopt;
    case LogIniFile::State::Oversized:
        iniOversized_ = true;
        return std::nullopt;
    case LogIniFile::State::Readable:
        break;
    }
    Vornix::CObfuscatedIniReader ini(Vornix::CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    int index = 0;
    if (!ini.Load(perLogIniPath_) || !ini.GetInt(LOG_INI_SECTION, LOG_INI_LAST_INDEX, index)) {
        return std::nullopt;
    }
    return static_cast<DWORD>(index);
}

// A failure only means that the next write starts from the number stored before.
void CLogFileRing::StoreCurrentIndex(DWORD index) {
    if (LogIniFile::Examine(perLogIniPath_) == LogIniFile::State::Oversized) {
        iniOversized_ = true;
        return;
    }
    Vornix::CObfuscatedIniReader ini(Vornix::CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    ini.Load(perLogIniPath_);
    ini.WriteInt(LOG_INI_SECTION, LOG_INI_LAST_INDEX, static_cast<int>(index));
}

} // namespace ETWLogging
