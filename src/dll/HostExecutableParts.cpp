/*
 * Splits the path of the host executable into drive, directory, file name and extension once per
 * process. It joins any selection of these parts on request, always in that order. The parts keep
 * their separators, so DRIVE|DIRECTORY gives a folder that ends in a backslash.
 */
#include "dll/HostExecutableParts.h"

#include <cstdlib>
#include <mutex>

#include <windows.h>

#include "utils/ModuleFileName.h"

namespace Corvane {

namespace {
struct Parts {
    wchar_t drive[4] = L"";
    wchar_t directory[257] = L"";
    wchar_t fileName[257] = L"";
    wchar_t extension[257] = L"";
};

const Parts& hostParts() {
    static Parts parts;
    static std::once_flag filled;
    // call_once lets only the first caller fill the parts, while concurrent callers wait for it.
    std::call_once(filled, [] {
        std::wstring path;
        // A path too long for the parts leaves every part empty, as a failed lookup does.
        if (Vornix::moduleFileName(nullptr, path) != ERROR_SUCCESS ||
            _wsplitpath_s(path.c_str(), parts.drive, 4, parts.directory, 257, parts.fileName, 257,
                          parts.extension, 257) != 0) {
            parts = Parts();
        }
    });
    return parts;
}
} // namespace

// A selection of zero, or a failed lookup, gives an empty string.
std::wstring HostExecutableParts::join(unsigned selected) {
    const Parts& parts = hostParts();
    std::wstring joined;
    if (selected & DRIVE) {
        joined += parts.drive;
    }
    if (selected & DIRECTORY) {
        joined += parts.directory;
    }
    if (selected & FILE_NAME) {
        joined += parts.fileName;
    }
    if (selected & EXTENSION) {
        joined += parts.extension;
    }
    return joined;
}

} // namespace Corvane
