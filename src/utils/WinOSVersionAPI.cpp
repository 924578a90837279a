/*
 * Passes each version check unchanged to VerifyVersionInfoW; being virtual, it can be overridden.
 */
#include "utils/WinOSVersionAPI.h"

namespace Vornix {

BOOL WinOSVersionAPI::verifyVersionInfo(OSVERSIONINFOEXW* versionInfo, DWORD typeMask,
                                        DWORDLONG conditionMask) {
    return VerifyVersionInfoW(versionInfo, typeMask, conditionMask);
}

} // namespace Vornix
