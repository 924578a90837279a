#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "wrappers/ModuleTrust.h"

namespace Corvane {

// The operating system's library calls, with the module trust check in front of every load.
class DllAPI {
public:
    // An empty pointer: the process's own trust, with its verdicts shared by every load.
    explicit DllAPI(std::shared_ptr<ModuleTrust> trust = nullptr);
    virtual ~DllAPI() = default;

    // Loads the file only when it passes isTrustedFile. The handle is null on failure, with
    // the thread's last error set: ERROR_INVALID_PARAMETER (87) for an empty path,
    // ERROR_ACCESS_DENIED (5) for a refused file.
    virtual bool loadLibrary(const wchar_t* path, HMODULE* handle);

    // Null when the module has no such export.
    virtual FARPROC getProcAddress(HMODULE module, const char* name);

    // Whether a file may be loaded into this process: opens it as a load does, then asks
    // isTrustedFile.
    virtual bool isTrustedModule(const std::wstring& path);
    // The one place that decides: a regular file that the module trust accepts. pinned is the
    // file held open without write or delete sharing until the load; its identity keys the
    // verdict.
    virtual bool isTrustedFile(const std::wstring& path, HANDLE pinned);

    virtual bool freeLibrary(HMODULE module);

private:
    std::shared_ptr<ModuleTrust> trust_;
};

} // namespace Corvane
