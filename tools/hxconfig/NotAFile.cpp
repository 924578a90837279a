/*
 * Reports a folder standing at the path; a missing path or an ordinary file both give nothing.
 */
#include "NotAFile.h"

#include <windows.h>

namespace hxconfig {

std::optional<std::wstring> notAFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return std::nullopt;
    }
    return path + L" is a folder, not a file";
}

} // namespace hxconfig
