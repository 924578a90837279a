/*
 * Returns GetFullPathNameW's result only when it fit in MAX_PATH; a result of 0 (failure) or one
 * of MAX_PATH or more (the size needed) gives back the input.
 */
#include "FullPath.h"

#include <windows.h>

namespace PelmoraTests {

std::wstring fullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : path;
}

} // namespace PelmoraTests
