/*
 * Loads Pelmora.dll with LoadLibraryW and calls its COM and installer exports, looking each one up
 * by name on every call. A DLL that does not load or a missing export throws std::runtime_error
 * instead of returning an HRESULT, so the test stops at once rather than reading a made-up result.
 */
#include "PelmoraDll.h"

#include <stdexcept>

namespace PelmoraTests {

namespace {
using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using NoArgumentFunction = HRESULT(WINAPI*)();
using InstallFunction = HRESULT(WINAPI*)(BOOL, LPCWSTR);
} // namespace

std::wstring PelmoraDll::defaultPath() {
    wchar_t executable[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    // For an executable at C:\t\tests.exe, everything up to the last backslash is kept, giving
    // C:\t\Pelmora.dll.
    std::wstring path(executable, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"Pelmora.dll";
}

// GetModuleHandleW only looks the module up; it neither loads it nor adds a reference.
bool PelmoraDll::mapped(const std::wstring& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

PelmoraDll::PelmoraDll(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {
    if (!module_) {
        throw std::runtime_error("Pelmora.dll does not load");
    }
}

template <typename Function> Function PelmoraDll::exported(const char* name) const {
    // Goes through void* because a pointer from GetProcAddress becomes another function type only
    // by reinterpret_cast.
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_.get(), name)));
    if (function == nullptr) {
        throw std::runtime_error(std::string("Pelmora.dll does not export ") + name);
    }
    return function;
}

HRESULT PelmoraDll::getClassObject(REFCLSID classId, REFIID interfaceId, void** object) const {
    return exported<GetClassObjectFunction>("DllGetClassObject")(classId, interfaceId, object);
}

HRESULT PelmoraDll::canUnloadNow() const {
    return exported<NoArgumentFunction>("DllCanUnloadNow")();
}

HRESULT PelmoraDll::registerServer() const {
    return exported<NoArgumentFunction>("DllRegisterServer")();
}

HRESULT PelmoraDll::unregisterServer() const {
    return exported<NoArgumentFunction>("DllUnregisterServer")();
}

HRESULT PelmoraDll::install(BOOL install, const wchar_t* commandLine) const {
    return exported<InstallFunction>("DllInstall")(install, commandLine);
}

} // namespace PelmoraTests
