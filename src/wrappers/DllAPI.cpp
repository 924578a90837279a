#include "wrappers/DllAPI.h"

#include "Logging/LogCalls.h"
#include "Logging/LogLevels.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

namespace Corvane {

namespace {

HMODULE failWith(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// Open for reading only, and shared for reading only: nobody can write, replace or delete it
// while it is held.
HANDLE pinFile(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The check and the load must name the same file, so a relative path is made full first:
// the loader would search for it where the check does not look.
bool fullPathOf(const wchar_t* path, std::wstring& fullPath) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetFullPathNameW(path, MAX_PATH, buffer, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    fullPath.assign(buffer, length);
    return true;
}

// The file stays open without write or delete sharing from the check until it is mapped, so
// that nobody can replace what was checked.
HMODULE loadIfTrusted(DllAPI& api, const wchar_t* path) {
    if (path == nullptr || *path == L'\0') {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    std::wstring fullPath;
    if (!fullPathOf(path, fullPath)) {
        return failWith(ERROR_ACCESS_DENIED);
    }
    const Vornix::UniqueFileHandle pinned(pinFile(fullPath));
    if (!pinned || !api.isTrustedFile(fullPath, pinned.get())) {
        return failWith(ERROR_ACCESS_DENIED);
    }
    return LoadLibraryExW(fullPath.c_str(), nullptr, 0);
}

} // namespace

DllAPI::DllAPI(std::shared_ptr<ModuleTrust> trust)
    : trust_(trust ? std::move(trust) : ModuleTrust::processDefault()) {}

bool DllAPI::loadLibrary(const wchar_t* path, HMODULE* handle) {
    // Without a place for the handle a loaded module could never be freed.
    const HMODULE module = handle != nullptr ? loadIfTrusted(*this, path) : failWith(ERROR_INVALID_PARAMETER);
    if (handle != nullptr) {
        *handle = module;
    }
    if (module != nullptr) {
        return true;
    }
    const DWORD error = GetLastError();
    HXLOG(ETWLogging::LOG_LEVEL_ERROR, L"wrappers\\DllAPI", L"Corvane::DllAPI::loadLibrary",
          L"LoadLibrary Failed. GLE: %lu", error);
    SetLastError(error);
    return false;
}

FARPROC DllAPI::getProcAddress(HMODULE module, const char* name) {
    return GetProcAddress(module, name);
}

bool DllAPI::isTrustedModule(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    const Vornix::UniqueFileHandle pinned(pinFile(path));
    return isTrustedFile(path, pinned.get());
}

bool DllAPI::isTrustedFile(const std::wstring& path, HANDLE pinned) {
    return !path.empty() && Vornix::isRegularFile(path.c_str()) && trust_->isTrusted(path, pinned);
}

bool DllAPI::freeLibrary(HMODULE module) {
    return FreeLibrary(module) != FALSE;
}

} // namespace Corvane
