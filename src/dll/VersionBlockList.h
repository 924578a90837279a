#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "utils/CRegKey.h"
#include "utils/FileVersionInfo.h"

namespace Corvane {

// The library version block list: a library is blocked while its key in the list holds a value
// named after the library's "FileVersion" text with that same text.
class VersionBlockList {
public:
    // What one check read, for callers that explain it as well as act on it.
    struct Finding {
        bool versionRead = false; // the file has a version resource
        std::wstring version;     // its "FileVersion" text, empty when absent
        bool listed = false;      // the list has a key for the library
        bool blocked = false;
    };

    // Empty version info and registry key give fresh ones for each check (the key with scrambled
    // values). viewFlag (KEY_WOW64_64KEY or KEY_WOW64_32KEY) picks the registry view of the
    // list, 0 the process's own.
    explicit VersionBlockList(std::shared_ptr<Vornix::FileVersionInfo> versionInfo = nullptr,
                              std::shared_ptr<Vornix::CRegKey> registryKey = nullptr, REGSAM viewFlag = 0);

    // folder and fileName as the loader compares them, in lower case.
    bool isBlockedVersion(const std::wstring& folder, const std::wstring& fileName);
    Finding check(const std::wstring& folder, const std::wstring& fileName);

private:
    bool readFileVersion(const std::wstring& path, std::wstring& fileVersion);
    // False when the library has no key in the block list.
    bool readEntry(const std::wstring& fileName, const std::wstring& valueName, std::wstring& entry);

    std::shared_ptr<Vornix::FileVersionInfo> versionInfo_;
    std::shared_ptr<Vornix::CRegKey> registryKey_;
    REGSAM viewFlag_;
};

} // namespace Corvane
