/*
 * Asks WinVerifyTrust, with the generic verify action, whether the file's signature checks out. It
 * shows no UI and checks no revocation; only ERROR_SUCCESS counts as verified, and any other
 * status gives false.
 */
#include "VerifiedSignature.h"

#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

namespace PelmoraBench {

bool hasVerifiedSignature(const std::wstring& path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // No state is kept, so there is nothing to close afterwards.
    data.dwStateAction = WTD_STATEACTION_IGNORE;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window means no interactive user.
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data) == ERROR_SUCCESS;
}

} // namespace PelmoraBench
