#pragma once

#include <string>

#include <windows.h>

namespace hxconfig {

// A file's bytes, to see what kind of text it holds before writing to it.
class FileSnapshot {
public:
    // Reads the whole file; a missing file is no error. A Windows error number.
    DWORD take(const std::wstring& path);

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace hxconfig
