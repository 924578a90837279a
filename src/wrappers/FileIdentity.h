#pragma once

#include <string>

#include <windows.h>

namespace Corvane {

// What tells one file apart from another and from an earlier state of itself: the full path it
// was opened by and its index on that volume, its size, its last write and its last change. A
// replaced or changed file has another: file indexes are reused after a delete and a copy keeps
// the last write of its source, but the change time is the system's and always moves.
//
// The path stands for the volume: its serial number would tell volumes apart too, but asking a
// handle for it costs more than a whole cached check (under Wine each ask goes to the mount
// manager, about half a millisecond), and a loaded library is asked on every report.
struct FileIdentity {
    std::wstring path;
    ULONGLONG fileIndex = 0;
    ULONGLONG size = 0;
    LONGLONG lastWrite = 0;
    LONGLONG lastChange = 0;

    bool operator==(const FileIdentity& other) const {
        return fileIndex == other.fileIndex && size == other.size && lastWrite == other.lastWrite &&
               lastChange == other.lastChange && path == other.path;
    }

    // path: the full path `file` was opened by. False when the handle answers nothing.
    static bool Read(const std::wstring& path, HANDLE file, FileIdentity& identity);
};

} // namespace Corvane
