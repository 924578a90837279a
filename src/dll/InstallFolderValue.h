#pragma once

namespace Corvane {

// Where "$(Tamrok.InstallDir)" comes from: a plain string under HKEY_LOCAL_MACHINE, named for
// whether the reading process runs under WOW64.
struct InstallFolderValue {
    static constexpr const wchar_t* key = L"SOFTWARE\\HALVEX\\TAMROK";
    static constexpr const wchar_t* nativeName = L"Install Dir";
    static constexpr const wchar_t* wow64Name = L"Install Dir32";
    // The longest text the macro's reader takes.
    static constexpr unsigned maxLength = 259;

    static const wchar_t* nameFor(bool wow64Process) { return wow64Process ? wow64Name : nativeName; }
};

} // namespace Corvane
