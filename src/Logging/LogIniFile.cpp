/*
 * Classifies a settings file by its attributes alone, without opening it.
 */
#include "Logging/LogIniFile.h"

#include "Logging/LogFileDefaults.h"

namespace ETWLogging {

LogIniFile::State LogIniFile::Examine(const std::wstring& path) noexcept {
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found) ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return State::Missing;
    }
    // Exactly 65536 bytes still counts as readable; a size of 4 GiB or more shows in the high
    // part.
    if (found.nFileSizeHigh != 0 || found.nFileSizeLow > LOG_INI_MAX_BYTES) {
        return State::Oversized;
    }
    return State::Readable;
}

} // namespace ETWLogging
