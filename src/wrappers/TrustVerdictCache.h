#pragma once

#include <array>
#include <cstddef>

#include <windows.h>

#include "utils/SlimLock.h"
#include "wrappers/FileIdentity.h"

namespace Corvane {

// The last few trust verdicts by file identity, so that an unchanged file is verified once per
// process. Bounded: a new verdict replaces the oldest. Any thread may ask and add.
class TrustVerdictCache {
public:
    static constexpr std::size_t CAPACITY = 8;

    // False when the file has no verdict here.
    bool find(const FileIdentity& file, bool& trusted) const;
    void add(const FileIdentity& file, bool trusted);

private:
    struct Entry {
        FileIdentity file;
        bool trusted = false;
        bool used = false;
    };

    mutable Vornix::SlimLock lock_;
    std::array<Entry, CAPACITY> entries_{};
    std::size_t next_ = 0;
};

} // namespace Corvane
