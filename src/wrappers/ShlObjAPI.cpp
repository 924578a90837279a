/*
 * Forwards the known-folder lookup unchanged to the utilities' ShlObjAPI and returns its result.
 */
#include "wrappers/ShlObjAPI.h"

#include "utils/ShlObjAPI.h"

namespace Corvane {

HRESULT ShlObjAPI::getKnownFolderPath(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path) {
    return Vornix::ShlObjAPI().getKnownFolderPath(folder, flags, token, path);
}

} // namespace Corvane
