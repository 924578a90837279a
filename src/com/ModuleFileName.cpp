#include "com/ModuleFileName.h"

#include "utils/ModuleFileName.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Corvane::Com {

HRESULT moduleFileName(HMODULE module, std::wstring& path) noexcept {
    // ERROR_OUTOFMEMORY maps to E_OUTOFMEMORY.
    return HRESULT_FROM_WIN32(Vornix::moduleFileName(module, path));
}

HMODULE thisModule() noexcept {
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

} // namespace Corvane::Com
