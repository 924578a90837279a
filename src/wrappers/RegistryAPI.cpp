/*
 * Reads one value under HKEY_LOCAL_MACHINE through the process's held keys, lending each key to a
 * CRegKey only for the reader call; an allocation failure or any status other than success becomes
 * MODULE_STATUS_UNSUCCESSFUL.
 */
#include "wrappers/RegistryAPI.h"

#include <new>

#include "wrappers/BorrowedKey.h"
#include "wrappers/HeldMachineKeys.h"

namespace Corvane {

namespace {
constexpr DWORD stringCapacity = MAX_PATH; // characters, terminating zero included

} // namespace

MODULE_STATUS RegistryAPI::readStringValue(const std::wstring& keyPath, const std::wstring& valueName,
                                           std::wstring& text) {
    try {
        wchar_t buffer[stringCapacity];
        DWORD count = stringCapacity;
        // BorrowedKey takes the key back before its CRegKey is destroyed, so the held key stays
        // open for later reads.
        if (HeldMachineKeys::process().read(keyPath, KEY_READ | viewFlag_, [&](HKEY held) {
                return BorrowedKey(held)->ReadStringBuffer(valueName.c_str(), buffer, &count);
            }) != ERROR_SUCCESS) {
            return MODULE_STATUS_UNSUCCESSFUL;
        }
        // Treats count as including the terminating zero: a count of 4 gives three characters, and
        // 0 gives an empty text.
        text.assign(buffer, count > 0 ? count - 1 : 0);
        return MODULE_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return MODULE_STATUS_UNSUCCESSFUL;
    }
}

MODULE_STATUS RegistryAPI::readDwordValue(const std::wstring& keyPath, const std::wstring& valueName,
                                          DWORD& value) {
    try {
        DWORD read = 0;
        if (HeldMachineKeys::process().read(keyPath, KEY_READ | viewFlag_, [&](HKEY held) {
                return BorrowedKey(held)->ReadDword(valueName.c_str(), read);
            }) != ERROR_SUCCESS) {
            return MODULE_STATUS_UNSUCCESSFUL;
        }
        // value is written only after a successful read, so any failure leaves the caller's value
        // unchanged.
        value = read;
        return MODULE_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return MODULE_STATUS_UNSUCCESSFUL;
    }
}

} // namespace Corvane
