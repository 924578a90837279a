/*
 * Adapts the Vornix module helpers to the COM code, turning a Windows error code into an HRESULT.
 */
#include "com/ModuleFileName.h"

#include "utils/ModuleFileName.h"
#include "utils/OwnModule.h"

namespace Corvane::Com {

HRESULT moduleFileName(HMODULE module, std::wstring& path) noexcept {
    // ERROR_OUTOFMEMORY maps to E_OUTOFMEMORY.
    return HRESULT_FROM_WIN32(Vornix::moduleFileName(module, path));
}

HMODULE thisModule() noexcept {
    return Vornix::ownModule();
}

} // namespace Corvane::Com
