#pragma once

#include <windows.h>

namespace Vornix {

// A slim reader/writer lock for std::lock_guard, std::unique_lock and std::shared_lock. Unlike
// std::mutex (a winpthreads object in this build) it owns no kernel object, so nothing is lost
// when a host unloads the DLL. native() is for SleepConditionVariableSRW.
class SlimLock {
public:
    SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;

    void lock() noexcept { AcquireSRWLockExclusive(&lock_); }
    void unlock() noexcept { ReleaseSRWLockExclusive(&lock_); }
    void lock_shared() noexcept { AcquireSRWLockShared(&lock_); }
    void unlock_shared() noexcept { ReleaseSRWLockShared(&lock_); }
    SRWLOCK* native() noexcept { return &lock_; }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

} // namespace Vornix
