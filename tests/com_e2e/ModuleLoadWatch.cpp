/*
 * Registers a callback for ntdll's loader notifications when constructed and removes it when
 * destroyed. Meanwhile the callback appends the base name of each loaded DLL to a list under a
 * mutex. sawLoadOf searches that list by ordinal comparison, ignoring case. When a name cannot be
 * stored, a flag makes every later query throw, so a lost load never passes for one that did not
 * happen.
 */
#include "ModuleLoadWatch.h"

#include <algorithm>
#include <stdexcept>

namespace PelmoraTests {

namespace {

// Only notifications with this reason are recorded; every other reason is ignored.
constexpr ULONG LOADED = 1;

// Resolves the export by name at run time and gives null when ntdll lacks it; the cast passes
// through a plain function pointer type on its way from GetProcAddress's result.
template <typename Function> Function ntdllExport(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

} // namespace

ModuleLoadWatch::ModuleLoadWatch() {
    using Register = NTSTATUS(NTAPI*)(ULONG, decltype(&notified), void*, void**);
    const auto registerNotification = ntdllExport<Register>("LdrRegisterDllNotification");
    // this becomes the callback's context, which is how the static callback reaches the object;
    // any nonzero status counts as failure, and since the constructor then throws, the destructor
    // never tries to unregister.
    if (registerNotification == nullptr || registerNotification(0, &notified, this, &cookie_) != 0) {
        throw std::runtime_error("no DLL load notifications");
    }
}

ModuleLoadWatch::~ModuleLoadWatch() {
    using Unregister = NTSTATUS(NTAPI*)(void*);
    if (const auto unregisterNotification = ntdllExport<Unregister>("LdrUnregisterDllNotification")) {
        unregisterNotification(cookie_);
    }
}

// Runs under the loader's lock, on the thread that loads; nothing may be thrown into the loader.
void CALLBACK ModuleLoadWatch::notified(ULONG reason, const LoadedData* data, void* context) noexcept {
    if (reason != LOADED || data == nullptr || data->baseName == nullptr) {
        return;
    }
    // context is the object registered by the constructor, valid until the destructor unregisters.
    auto& self = *static_cast<ModuleLoadWatch*>(context);
    const UNICODE_STRING& name = *data->baseName;
    try {
        const std::lock_guard<std::mutex> lock(self.mutex_);
        // UNICODE_STRING's Length counts bytes and the buffer need not end in a null, so the copy
        // is sized by length: a Length of 10 gives 5 characters.
        self.loaded_.emplace_back(name.Buffer, name.Length / sizeof(wchar_t));
    } catch (...) {
        // An allocation failure cannot leave the callback, so it is turned into the flag that
        // sawLoadOf checks.
        self.incomplete_ = true;
    }
}

bool ModuleLoadWatch::sawLoadOf(const std::wstring& fileName) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (incomplete_) {
        throw std::runtime_error("a DLL load could not be noted");
    }
    return std::any_of(loaded_.begin(), loaded_.end(), [&](const std::wstring& name) {
        // TRUE ignores case, and -1 lengths treat both strings as null-terminated.
        return CompareStringOrdinal(name.c_str(), -1, fileName.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
}

} // namespace PelmoraTests
