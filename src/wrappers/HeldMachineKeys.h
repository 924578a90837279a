#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <windows.h>

#include "utils/SlimLock.h"
#include "utils/UniqueResource.h"

namespace Corvane {

// Keys under HKEY_LOCAL_MACHINE that are read on every report, kept open for the life of the
// process: opening and closing a key are a round trip each to the registry (under Wine to its
// server, some 50 microseconds apiece), and a read through an open key is one. A held key that
// was deleted answers ERROR_KEY_DELETED and is opened anew, so that a key made again under the
// same path is read, never the deleted one. Any thread may read.
class HeldMachineKeys {
public:
    static constexpr std::size_t CAPACITY = 4;

    // The one the process's reads share.
    static HeldMachineKeys& process();

    // Calls reader with the key at path open with access (KEY_READ and a view flag, say) and
    // returns its answer, or the error of opening the key. Keys beyond CAPACITY are opened for
    // the one read.
    LSTATUS read(const std::wstring& path, REGSAM access, const std::function<LSTATUS(HKEY)>& reader);

private:
    using SharedKey = std::shared_ptr<Vornix::UniqueRegKey>;
    struct Entry {
        std::wstring path;
        REGSAM access = 0;
        SharedKey key;
    };

    // The held key for path and access, opened now if it is not held or fresh is set.
    LSTATUS heldKey(const std::wstring& path, REGSAM access, bool fresh, SharedKey& key);

    Vornix::SlimLock lock_;
    std::array<Entry, CAPACITY> entries_{};
};

} // namespace Corvane
