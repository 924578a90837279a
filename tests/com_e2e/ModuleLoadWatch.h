#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

#include <winternl.h>

namespace PelmoraTests {

// Notes every DLL the loader maps into this process while the watch lives, through ntdll's
// load notifications: a library that was mapped and unloaded again leaves no other trace, and
// its DllMain ran all the same.
class ModuleLoadWatch {
public:
    // Throws std::runtime_error when ntdll does not take the notification.
    ModuleLoadWatch();
    ~ModuleLoadWatch();
    ModuleLoadWatch(const ModuleLoadWatch&) = delete;
    ModuleLoadWatch& operator=(const ModuleLoadWatch&) = delete;

    // Whether a module of that file name (any case, no folder) was mapped. Throws
    // std::runtime_error when a load could not be noted.
    bool sawLoadOf(const std::wstring& fileName) const;

private:
    struct LoadedData {
        ULONG flags;
        const UNICODE_STRING* fullName;
        const UNICODE_STRING* baseName;
        void* base;
        ULONG size;
    };

    static void CALLBACK notified(ULONG reason, const LoadedData* data, void* context) noexcept;

    mutable std::mutex mutex_;
    std::vector<std::wstring> loaded_;
    std::atomic<bool> incomplete_{false};
    void* cookie_ = nullptr;
};

} // namespace PelmoraTests
