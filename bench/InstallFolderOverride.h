#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "utils/UniqueResource.h"

namespace PelmoraBench {

// Sets the install folder the bench's own architecture reads ("Install Dir", or "Install Dir32"
// in a 32-bit process on 64-bit Windows) for the life of the object, and puts back what was
// there before: the value as it was, or no value.
class InstallFolderOverride {
public:
    explicit InstallFolderOverride(const std::wstring& folder);
    ~InstallFolderOverride();
    InstallFolderOverride(const InstallFolderOverride&) = delete;
    InstallFolderOverride& operator=(const InstallFolderOverride&) = delete;

    // The value's name in this process: "Install Dir32" in a 32-bit process on 64-bit Windows.
    static const wchar_t* valueName();

    // False when the value could not be written.
    bool isSet() const { return set_; }

private:
    Vornix::UniqueRegKey key_;
    const wchar_t* name_;
    bool hadValue_ = false;
    DWORD savedType_ = REG_NONE;
    std::vector<BYTE> saved_;
    bool set_ = false;
};

} // namespace PelmoraBench
