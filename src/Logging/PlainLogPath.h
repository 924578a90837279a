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
    // rootFolder ends with a backslash; logFolder lies below it, without one.
    PlainLogPath(const std::wstring& rootFolder, const std::wstring& logFolder);

    // 0 when no folder between the root and the log folder is a link (missing ones are no
    // link); ERROR_ACCESS_DENIED when one is. refused names it.
    DWORD CheckFolders(std::wstring& refused) const;
    // 0 when the open file is a plain file with one name, directly in the log folder;
    // ERROR_ACCESS_DENIED when not, or the system's error when that cannot be told.
    DWORD CheckFile(HANDLE file, const std::wstring& fileName) const;

private:
    const std::wstring& root_;
    const std::wstring& logFolder_;
};

} // namespace ETWLogging
