/*
 * Loads a library by file name from the system folder only: any folder in the name is dropped, the
 * base name and extension are appended to the system directory, and the altered-search flag is
 * cleared before loading.
 */
#include "utils/SystemLibrary.h"

#include <cstdlib>
#include <cwchar>

#include <shlwapi.h>

namespace Vornix {

namespace {
constexpr size_t PART_CHARS = 256;

// PathAppendW would take "." and ".." as steps out of the system folder.
bool IsFileName(const wchar_t* baseName) {
    return baseName[0] != L'\0' && std::wcscmp(baseName, L".") != 0 && std::wcscmp(baseName, L"..") != 0;
}
} // namespace

HMODULE loadSystemLibrary(const wchar_t* fileName, DWORD flags) {
    if (fileName == nullptr) {
        return nullptr;
    }
    wchar_t baseName[PART_CHARS] = {};
    wchar_t extension[PART_CHARS] = {};
    // Base name and extension must each fit 256 characters with their NUL, or splitting fails and
    // null is returned.
    if (_wsplitpath_s(fileName, nullptr, 0, nullptr, 0, baseName, PART_CHARS, extension, PART_CHARS) != 0 ||
        !IsFileName(baseName)) {
        return nullptr;
    }
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !PathAppendW(path, baseName) ||
        wcscat_s(path, MAX_PATH, extension) != 0) {
        return nullptr;
    }
    return LoadLibraryExW(path, nullptr, flags & ~static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
}

} // namespace Vornix
