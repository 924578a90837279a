#pragma once

#include <string>

#include <windows.h>

namespace ETWLogging {

// Below the root log folder the logger writes only where it means to: a folder that is a link
// (a junction or symbolic link made there beforehand) or a log file that is a link or has a
// second name would send its writes, and the emptying of a file at rotation, somewhere else.
// The root folder itself may be redirected by an administrator and is not looked at.
class PlainLogPath {
public:
    // What earlier checks found, kept between lines by the logger: asking where a file really
    // lies costs more than writing a line, asking which file a handle is costs little.
    struct Known {
        std::wstring resolvedFolder; // where the log folder really is on its volume
        std::wstring checkedFile;    // the file last found in place, and its file index
        LONGLONG checkedIndex = -1;
    };

    // rootFolder ends with a backslash; logFolder lies below it, without one.
    PlainLogPath(const std::wstring& rootFolder, const std::wstring& logFolder, Known& known);

    // 0 when no folder between the root and the log folder is a link (missing ones are no
    // link); ERROR_ACCESS_DENIED when one is. refused names it.
    DWORD CheckFolders(std::wstring& refused) const;
    // 0 when the open file is a plain file with one name, directly in the log folder;
    // ERROR_ACCESS_DENIED when not, or the system's error when that cannot be told.
    DWORD CheckFile(HANDLE file, const std::wstring& fileName) const;

private:
    DWORD CheckWhereItLies(HANDLE file, const std::wstring& fileName) const;
    bool IsInResolvedFolder(const std::wstring& resolvedFile, const std::wstring& fileName) const;
    DWORD ResolveFolder() const;

    const std::wstring& root_;
    const std::wstring& logFolder_;
    Known& known_;
};

} // namespace ETWLogging
