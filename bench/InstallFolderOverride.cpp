/*
 * Writes a folder into a registry value under HKEY_LOCAL_MACHINE for an object's lifetime, then
 * puts the old one back. The constructor opens or creates the key, saves the old value's bytes and
 * type through readValue, then writes the folder. The destructor acts only if that write
 * succeeded: it rewrites the saved bytes, or deletes the value if there was none.
 */
#include "InstallFolderOverride.h"

#include "dll/InstallFolderSetting.h"
#include "utils/OSInfoProxy.h"

namespace PelmoraBench {

namespace {

bool readValue(HKEY key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    data.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
        return false;
    }
    // The second call reports the bytes it actually copied, which may be fewer than the first
    // call's size.
    data.resize(size);
    return true;
}

} // namespace

const wchar_t* InstallFolderOverride::valueName() {
    return Corvane::InstallFolderSetting::valueName(Vornix::internal::OSInfoProxy().isWow64Process());
}

// The key is opened in the process's own view, the one the server beside the bench reads.
InstallFolderOverride::InstallFolderOverride(const std::wstring& folder) : name_(valueName()) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Corvane::InstallFolderSetting::keyPath(), 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    key_.reset(key);
    hadValue_ = readValue(key, name_, savedType_, saved_);
    // The count includes the terminating null: a folder of 4 characters gives (4 + 1) * 2 = 10
    // bytes.
    const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t));
    set_ = RegSetValueExW(key, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()), bytes) ==
           ERROR_SUCCESS;
}

InstallFolderOverride::~InstallFolderOverride() {
    if (!set_) {
        return;
    }
    if (hadValue_) {
        RegSetValueExW(key_.get(), name_, 0, savedType_, saved_.data(), static_cast<DWORD>(saved_.size()));
    } else {
        RegDeleteValueW(key_.get(), name_);
    }
}

} // namespace PelmoraBench
