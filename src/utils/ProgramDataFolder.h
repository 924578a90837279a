#pragma once

#include <string>

#include <windows.h>

namespace Vornix {

class ShlObjAPI;

// The common application-data folder (FOLDERID_ProgramData), created if missing, without a
// trailing backslash, through the given shell functions. A Windows error number: the shell's
// own when it gives one, ERROR_INVALID_PARAMETER for any other failure or no folder,
// ERROR_OUTOFMEMORY; folder is left as it was on failure.
DWORD programDataFolder(ShlObjAPI& shell, std::wstring& folder) noexcept;

} // namespace Vornix
