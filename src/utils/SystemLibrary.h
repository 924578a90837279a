#pragma once

#include <windows.h>

namespace Vornix {

// Loads a library from the system folder only: a folder in fileName is dropped, so a planted
// copy elsewhere is never taken, and LOAD_WITH_ALTERED_SEARCH_PATH is taken out of flags. Null
// for a null, unsplittable or too long name and for a failed load.
HMODULE loadSystemLibrary(const wchar_t* fileName, DWORD flags);

// Loads system libraries for a caller that may be handed another loader (tests count loads).
class SystemLibraryLoader {
public:
    virtual ~SystemLibraryLoader() = default;
    virtual HMODULE load(const wchar_t* fileName, DWORD flags) { return loadSystemLibrary(fileName, flags); }
};

} // namespace Vornix
