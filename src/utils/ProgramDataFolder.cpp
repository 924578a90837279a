/*
 * Asks the given shell functions for the ProgramData folder, creating it if missing, and copies
 * the string into folder only when a non-null one comes back.
 */
#include "utils/ProgramDataFolder.h"

#include <new>

#include <knownfolders.h>
#include <shlobj.h>

#include "utils/ShlObjAPI.h"
#include "utils/UniqueResource.h"

namespace Vornix {

namespace {
DWORD errorNumberOf(HRESULT result) {
    // An HRESULT from the Win32 facility gives back its error number, e.g. one wrapping
    // ERROR_ACCESS_DENIED gives 5; any other facility gives ERROR_INVALID_PARAMETER.
    return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : ERROR_INVALID_PARAMETER;
}
} // namespace

DWORD programDataFolder(ShlObjAPI& shell, std::wstring& folder) noexcept {
    UniqueCoTaskMemString programData;
    const HRESULT result =
        shell.getKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_CREATE, nullptr, programData.put());
    if (FAILED(result)) {
        return errorNumberOf(result);
    }
    // A success without a string still counts as failure.
    if (!programData) {
        return ERROR_INVALID_PARAMETER;
    }
    try {
        folder = programData.get();
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

} // namespace Vornix
