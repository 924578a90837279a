/*
 * Registers or unregisters the type library held in a module file, machine-wide or, when perUser_
 * is set, for the current user. Both paths load the library without registering it. They then call
 * the per-user oleaut32 function looked up by name, or the machine-wide function when that lookup
 * gives nothing.
 */
#include "com/TypeLibRegistration.h"

#include "utils/ComPtr.h"
#include "utils/ProcAddress.h"

namespace Corvane::Com {

namespace {
// Uses the handle of the already loaded oleaut32.dll; GetModuleHandleW does not load it.
template <typename Function> Function oleAutomationFunction(const char* name) {
    return Vornix::procAddress<Function>(GetModuleHandleW(L"oleaut32.dll"), name);
}
} // namespace

HRESULT TypeLibRegistration::registerFrom(const std::wstring& modulePath) const noexcept {
    Vornix::ComPtr<ITypeLib> library;
    const HRESULT loaded = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.put());
    if (FAILED(loaded)) {
        return loaded;
    }
    // The registration functions take a non-const OLECHAR pointer, so constness is cast away.
    auto* path = const_cast<OLECHAR*>(modulePath.c_str());
    if (perUser_) {
        if (auto forUser = oleAutomationFunction<RegisterTypeLibForUserFunction>("RegisterTypeLibForUser")) {
            return forUser(library.get(), path, nullptr);
        }
    }
    return RegisterTypeLib(library.get(), path, nullptr);
}

HRESULT TypeLibRegistration::unregisterFrom(const std::wstring& modulePath) const noexcept {
    Vornix::ComPtr<ITypeLib> library;
    HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.put());
    TLIBATTR* attributes = nullptr;
    if (SUCCEEDED(result)) {
        result = library->GetLibAttr(&attributes);
    }
    if (FAILED(result)) {
        return result;
    }
    // The attributes are copied so the library's block can be released before any return.
    const TLIBATTR copy = *attributes;
    library->ReleaseTLibAttr(attributes);
    if (perUser_) {
        if (auto forUser =
                oleAutomationFunction<UnRegisterTypeLibForUserFunction>("UnRegisterTypeLibForUser")) {
            return forUser(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
        }
    }
    return UnRegisterTypeLib(copy.guid, copy.wMajorVerNum, copy.wMinorVerNum, copy.lcid, copy.syskind);
}

} // namespace Corvane::Com
