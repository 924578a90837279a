#pragma once

namespace Corvane {

// Where "$(Tamrok.InstallDir)" comes from: a string value under HKEY_LOCAL_MACHINE, one per
// architecture, since 32-bit and 64-bit servers need their own bus library.
class InstallFolderSetting {
public:
    static const wchar_t* keyPath() { return L"SOFTWARE\\HALVEX\\TAMROK"; }
    // The longest folder the macro's reader takes, in characters.
    static constexpr unsigned maxLength = 259;
    // "Install Dir32" for a 32-bit process on 64-bit Windows, else "Install Dir".
    static const wchar_t* valueName(bool wow64Process) {
        return wow64Process ? L"Install Dir32" : L"Install Dir";
    }
};

} // namespace Corvane
