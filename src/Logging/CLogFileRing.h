#pragma once

#include <optional>
#include <string>

#include <windows.h>

#include "Logging/PlainLogPath.h"
#include "utils/UniqueResource.h"

namespace ETWLogging {

// The numbered log files of one executable, 000 upwards, and which of them is written now
// ("LastLogIdx" in the per-executable "log.ini"). Callers hold the executable's log mutex.
class CLogFileRing {
public:
    // host empty: names without the host part. rootFolder (with its trailing backslash) is
    // where the folders that must not be links begin; knownPaths is what PlainLogPath found before.
    CLogFileRing(const std::wstring& rootFolder, const std::wstring& folder, const std::wstring& baseName,
                 const std::wstring& host, const std::wstring& perLogIniPath,
                 PlainLogPath::Known& knownPaths);

    // Opens the current file for appending, moving on to the next number first when the
    // current one has reached maxSize, and back to 000 after maxEntries files. ERROR_INVALID_PARAMETER
    // (87) without a folder or name, ERROR_ALREADY_EXISTS (183) when file is open already,
    // ERROR_ACCESS_DENIED (5) when the file is a link or leads out of the folder, else 0 or the system's
    // error with no file left open.
    DWORD Open(DWORD maxSize, DWORD maxEntries, Vornix::UniqueFileHandle& file) noexcept;

    // folder\<baseName>[_<host>]<index, three digits at least>.log
    std::wstring FileName(DWORD index) const;

    // Appends all of bytes or nothing to the file that Open opened: a write cut short (a full
    // disk) is taken back, so that the next line does not continue half a line. 0 or the
    // system's error.
    DWORD AppendWhole(HANDLE file, const void* bytes, DWORD size) noexcept;

    // What the last Open met that its caller should say once: a "log.ini" too large to be
    // read, a path refused as a link.
    bool IniOversized() const { return iniOversized_; }
    const std::wstring& Refused() const { return refused_; }

private:
    DWORD OpenAt(DWORD index, DWORD maxSize, DWORD maxEntries, Vornix::UniqueFileHandle& file);
    DWORD StartFile(DWORD index, Vornix::UniqueFileHandle& file);
    DWORD CreateWithByteOrderMark(const std::wstring& name, Vornix::UniqueFileHandle& file);
    DWORD OpenAtEnd(const std::wstring& name, Vornix::UniqueFileHandle& file);
    DWORD OpenPlain(const std::wstring& name, DWORD disposition, Vornix::UniqueFileHandle& file);
    bool IsNewer(DWORD index, const FILETIME& than) const;
    std::optional<DWORD> ReadStoredIndex();
    void StoreCurrentIndex(DWORD index);

    const std::wstring& folder_;
    const std::wstring& baseName_;
    const std::wstring& host_;
    const std::wstring& perLogIniPath_;
    PlainLogPath plainPath_;
    LONGLONG appendAt_ = 0; // where the opened file ends
    bool iniOversized_ = false;
    std::wstring refused_;
};

} // namespace ETWLogging
