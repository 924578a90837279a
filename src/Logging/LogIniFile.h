#pragma once

#include <string>

#include <windows.h>

namespace ETWLogging {

// Whether a "log.ini" may be read at all. The file is read for every line written, so one
// padded far beyond any real settings file would make every line slow: such a file counts as
// absent, and is not written either, since nothing written there could be read back.
class LogIniFile {
public:
    enum class State { Missing, Oversized, Readable };

    // A folder or anything else that is no file counts as missing.
    static State Examine(const std::wstring& path) noexcept;
};

} // namespace ETWLogging
