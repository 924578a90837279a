/*
 * Returns the handle of the module containing this function, found by its address; null when the
 * lookup fails.
 */
#include "utils/OwnModule.h"

namespace Vornix {

HMODULE ownModule() noexcept {
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&ownModule), &module);
    return module;
}

} // namespace Vornix
