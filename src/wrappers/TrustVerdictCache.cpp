#include "wrappers/TrustVerdictCache.h"

namespace Corvane {

namespace {
// SRW locks rather than std::mutex: the DLL is loaded and unloaded by its hosts again and again.
class SharedHold {
public:
    explicit SharedHold(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockShared(&lock_); }
    ~SharedHold() { ReleaseSRWLockShared(&lock_); }
    SharedHold(const SharedHold&) = delete;
    SharedHold& operator=(const SharedHold&) = delete;

private:
    SRWLOCK& lock_;
};

class ExclusiveHold {
public:
    explicit ExclusiveHold(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveHold() { ReleaseSRWLockExclusive(&lock_); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

private:
    SRWLOCK& lock_;
};
} // namespace

bool TrustVerdictCache::find(const FileIdentity& file, bool& trusted) const {
    const SharedHold hold(lock_);
    for (const Entry& entry : entries_) {
        if (entry.used && entry.file == file) {
            trusted = entry.trusted;
            return true;
        }
    }
    return false;
}

void TrustVerdictCache::add(const FileIdentity& file, bool trusted) {
    const ExclusiveHold hold(lock_);
    for (Entry& entry : entries_) {
        if (entry.used && entry.file == file) {
            entry.trusted = trusted;
            return;
        }
    }
    entries_[next_] = Entry{file, trusted, true};
    next_ = (next_ + 1) % CAPACITY;
}

} // namespace Corvane
