#pragma once

#include <windows.h>

namespace Vornix {

// A Windows critical section lockable by std::lock_guard. Creation cannot fail since Vista;
// owners whose load must report a failed creation still ask initialised().
class CriticalSection {
public:
    explicit CriticalSection(DWORD spinCount = 0) noexcept
        : initialised_(InitializeCriticalSectionAndSpinCount(&section_, spinCount) != FALSE) {}
    ~CriticalSection() {
        if (initialised_) {
            DeleteCriticalSection(&section_);
        }
    }

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    bool initialised() const noexcept { return initialised_; }

    void lock() noexcept { EnterCriticalSection(&section_); }
    void unlock() noexcept { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_{};
    bool initialised_;
};

} // namespace Vornix
