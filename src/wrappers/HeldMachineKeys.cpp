#include "wrappers/HeldMachineKeys.h"

#include <mutex>

namespace Corvane {

namespace {

LSTATUS openKey(const std::wstring& path, REGSAM access, std::shared_ptr<Vornix::UniqueRegKey>& key) {
    auto opened = std::make_shared<Vornix::UniqueRegKey>();
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, opened->put());
    if (status == ERROR_SUCCESS) {
        key = std::move(opened);
    }
    return status;
}

} // namespace

HeldMachineKeys& HeldMachineKeys::process() {
    static HeldMachineKeys keys;
    return keys;
}

LSTATUS HeldMachineKeys::read(const std::wstring& path, REGSAM access,
                              const std::function<LSTATUS(HKEY)>& reader) {
    SharedKey key;
    LSTATUS status = heldKey(path, access, false, key);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    status = reader(key->get());
    if (status != ERROR_KEY_DELETED) {
        return status;
    }
    status = heldKey(path, access, true, key);
    return status == ERROR_SUCCESS ? reader(key->get()) : status;
}

// A key that cannot be opened is not held: it may be made later. Readers keep their copy of a
// replaced key, so that it is closed only when the last of them is done.
LSTATUS HeldMachineKeys::heldKey(const std::wstring& path, REGSAM access, bool fresh, SharedKey& key) {
    const std::lock_guard<Vornix::SlimLock> hold(lock_);
    Entry* free = nullptr;
    for (Entry& entry : entries_) {
        if (entry.key && entry.path == path && entry.access == access) {
            if (!fresh) {
                key = entry.key;
                return ERROR_SUCCESS;
            }
            entry.key.reset();
        }
        if (!entry.key && free == nullptr) {
            free = &entry;
        }
    }
    const LSTATUS status = openKey(path, access, key);
    if (status == ERROR_SUCCESS && free != nullptr) {
        free->path = path;
        free->access = access;
        free->key = key;
    }
    return status;
}

} // namespace Corvane
