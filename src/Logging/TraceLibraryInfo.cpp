/*
 * Finds the file name and FileVersion of the module that holds this code and keeps them as
 * strings. This happens once per process, through a function-local static. If memory runs out
 * while building them, both strings stay empty.
 */
#include "Logging/TraceLibraryInfo.h"

#include <cwchar>
#include <new>

#include <windows.h>

#include "utils/FileVersionInfo.h"
#include "utils/ModuleFileName.h"
#include "utils/OwnModule.h"

namespace ETWLogging {
namespace {

// The library itself even when it is loaded under another name or linked into an executable.
std::wstring ThisModulePath() {
    std::wstring path;
    if (Vornix::moduleFileName(Vornix::ownModule(), path) != ERROR_SUCCESS) {
        return {};
    }
    return path;
}

} // namespace

const TraceLibraryInfo& TraceLibraryInfo::Get() {
    // Built on the first call. The language guarantees the construction runs once, even when
    // several threads call at the same time.
    static const TraceLibraryInfo info;
    return info;
}

TraceLibraryInfo::TraceLibraryInfo() {
    try {
        const std::wstring path = ThisModulePath();
        // When the path has no backslash, npos + 1 wraps to 0 and the whole path is kept. An empty
        // path gives an empty name. Example: a\b\trace.dll gives trace.dll.
        fileName_ = path.substr(path.find_last_of(L'\\') + 1);
        version_ = ReadVersion(path);
    } catch (const std::bad_alloc&) {
        fileName_.clear();
        version_.clear();
    }
}

std::wstring TraceLibraryInfo::ReadVersion(const std::wstring& path) {
    Vornix::FileVersionInfo info;
    if (path.empty() || !info.load(path)) {
        return {};
    }
    const std::wstring text = info.getStringValue(L"FileVersion");
    unsigned parts[4] = {};
    if (std::swscanf(text.c_str(), L"%u,%u,%u,%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) {
        return text;
    }
    wchar_t dotted[64] = {};
    std::swprintf(dotted, 64, L"%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    return dotted;
}

} // namespace ETWLogging
