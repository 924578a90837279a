#pragma once

#include <windows.h>

namespace Corvane {

// What tells one file apart from another and from an earlier state of itself: where it lives
// (volume and file index) and its size and last write. A replaced or changed file has another.
struct FileIdentity {
    DWORD volumeSerial = 0;
    ULONGLONG fileIndex = 0;
    ULONGLONG size = 0;
    ULONGLONG lastWrite = 0;

    bool operator==(const FileIdentity& other) const {
        return volumeSerial == other.volumeSerial && fileIndex == other.fileIndex && size == other.size &&
               lastWrite == other.lastWrite;
    }

    // False when the handle answers nothing.
    static bool Read(HANDLE file, FileIdentity& identity);
};

} // namespace Corvane
