#pragma once

#include <optional>
#include <string>

#include "RegistryView.h"

namespace hxconfig {

// What one registry view holds of the product's COM registration. regsvr32 writes it per
// machine, or per user with /i:user; a per-user entry hides the machine's, as COM looks there
// first.
class ComRegistration {
public:
    struct Entry {
        const wchar_t* scope; // "per user" or "per machine"
        std::wstring path;    // the DLL it names
    };

    explicit ComRegistration(const RegistryView& view);

    // The server of CLSID_AnalyticsAPI.
    std::optional<Entry> analyticsClass() const;
    // The server of the class that the interface names as its proxy/stub.
    std::optional<Entry> proxyStub() const;
    // The type library's file for the view's platform (win64 or win32).
    std::optional<Entry> typeLibrary() const;

private:
    // The default value of a key below the classes root, from the first scope that has it.
    std::optional<Entry> defaultValue(const std::wstring& classesPath) const;

    REGSAM flag_;
    const wchar_t* platform_;
};

} // namespace hxconfig
