/*
 * Reads the product's COM registration out of one registry view. Each query builds a path below
 * Classes, and defaultValue tries the per-user root and then the per-machine one, returning the
 * first default string found together with the scope that held it. The proxy/stub query takes two
 * steps: it reads a class id from the interface key and then looks up that class's server.
 */
#include "ComRegistration.h"

#include "utils/UniqueResource.h"

namespace hxconfig {

namespace {
const std::wstring analyticsClassId = L"{E782BE15-9936-4A7F-8DF9-9AB95D229DF1}";
const std::wstring interfaceId = L"{AC29BAF7-7EFF-4A82-8B29-76B1A3E27A6D}";
// The library the DLL carries and registers, not the one the class key names.
const std::wstring typeLibraryId = L"{D69DDCCC-4880-4FD3-BE6F-DC13115E25E8}";
const std::wstring typeLibraryVersion = L"1.0";
const std::wstring neutralLocale = L"0";

struct ClassesRoot {
    HKEY hive;
    const wchar_t* path;
    const wchar_t* scope;
};

// In the order COM looks.
const ClassesRoot classesRoots[] = {
    {HKEY_CURRENT_USER, L"Software\\Classes\\", L"per user"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\", L"per machine"},
};

// A missing key, a failed query or a default that is neither REG_SZ nor REG_EXPAND_SZ yields
// nullopt. Expandable text is returned unexpanded.
std::optional<std::wstring> readDefault(HKEY hive, const std::wstring& path, REGSAM flag) {
    Vornix::UniqueRegKey key;
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_QUERY_VALUE | flag, key.put()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    // Room for a terminator that the stored text may lack.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    // size is in bytes, so 10 bytes become 5 characters plus one. wcslen then cuts the text at its
    // first terminator.
    if (RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring serverKey(const std::wstring& classId) {
    return L"CLSID\\" + classId + L"\\InprocServer32";
}
} // namespace

// view.flag is added to every open, so each lookup stays in this view. The platform word picks the
// type library's win64 or win32 subkey.
ComRegistration::ComRegistration(const RegistryView& view)
    : flag_(view.flag), platform_(view.sixtyFourBit ? L"win64" : L"win32") {}

std::optional<ComRegistration::Entry> ComRegistration::analyticsClass() const {
    return defaultValue(serverKey(analyticsClassId));
}

std::optional<ComRegistration::Entry> ComRegistration::proxyStub() const {
    const auto stubClass = defaultValue(L"Interface\\" + interfaceId + L"\\ProxyStubClsid32");
    // The interface key's default is a class id, carried in Entry::path. The scope returned is
    // that of the class's server key, which may differ from the interface key's scope.
    return stubClass ? defaultValue(serverKey(stubClass->path)) : std::nullopt;
}

std::optional<ComRegistration::Entry> ComRegistration::typeLibrary() const {
    return defaultValue(L"TypeLib\\" + typeLibraryId + L"\\" + typeLibraryVersion + L"\\" + neutralLocale +
                        L"\\" + platform_);
}

// A per-user key whose default is absent or not a string does not end the search; the per-machine
// root is still tried.
std::optional<ComRegistration::Entry> ComRegistration::defaultValue(const std::wstring& classesPath) const {
    for (const ClassesRoot& root : classesRoots) {
        if (auto text = readDefault(root.hive, root.path + classesPath, flag_)) {
            return Entry{root.scope, std::move(*text)};
        }
    }
    return std::nullopt;
}

} // namespace hxconfig
