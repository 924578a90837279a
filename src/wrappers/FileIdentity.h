#pragma once

#include <windows.h>

namespace Corvane {

// What tells one file apart from another and from an earlier state of itself: where it lives
// (volume and file index), its size, its last write and its last change. A replaced or changed
// file has another: file indexes are reused after a delete and a copy keeps the last write of
// its source, but the change time is the system's and always moves.
struct FileIdentity {
    DWORD volumeSerial = 0;
    ULONGLONG fileIndex = 0;
    ULONGLONG size = 0;
    ULONGLONG lastWrite = 0;
    LONGLONG lastChange = 0;

    bool operator==(const FileIdentity& other) const {
        return volumeSerial == other.volumeSerial && fileIndex == other.fileIndex && size == other.size &&
               lastWrite == other.lastWrite && lastChange == other.lastChange;
    }

    // False when the handle answers nothing.
    static bool Read(HANDLE file, FileIdentity& identity);
};

} // namespace Corvane
