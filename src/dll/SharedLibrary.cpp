/*
 * Loads a named library from configured search paths and binds its four bus exports into a
 * function table, all during construction. When any step fails, construction throws
 * ModuleException after unloading whatever was loaded. Loading expands path macros in each search
 * path, asks PathSearch for the folder that holds the file, checks the block list and then loads
 * the file. Binding stores each export's address in its table slot. Services that are not given
 * are default-constructed. The module stays loaded until destruction.
 */
#include "dll/SharedLibrary.h"

#include <utility>

#include "Logging/LogCalls.h"
#include "Logging/LogLevels.h"
#include "businterface/BusLibraryInterface.h"
#include "dll/BlockListKey.h"
#include "dll/KnownLibraries.h"
#include "status/GuardedCall.h"
#include "status/ModuleException.h"

namespace Corvane {

namespace {

constexpr const wchar_t* logSource = L"dll\\SharedLibrary";

// Pairs an export name with the table slot it fills, so importFunctions can bind all exports in
// one loop.
struct Export {
    const char* name;
    FARPROC LibraryFunctionTable::*slot;
};

constexpr Export exports[] = {
    {BUS_EXPORT_CREATE_OBJECT, &LibraryFunctionTable::createObject},
    {BUS_EXPORT_RELEASE_OBJECT, &LibraryFunctionTable::releaseObject},
    {BUS_EXPORT_GET_VERSION_STR, &LibraryFunctionTable::getVersionStr},
    {BUS_EXPORT_GET_VERSION_NUM, &LibraryFunctionTable::getVersionNum},
};

// An empty pointer is replaced by a default-constructed service.
template <typename Service> std::shared_ptr<Service> givenOrNew(std::shared_ptr<Service> given) {
    return given ? std::move(given) : std::make_shared<Service>();
}

} // namespace

using namespace ETWLogging;

SharedLibrary::SharedLibrary(SharedLibraryInfo info, std::shared_ptr<DllLoader> loader,
                             std::shared_ptr<PathHelpers> helpers, std::shared_ptr<PathSearch> search,
                             std::shared_ptr<Vornix::FileVersionInfo> version,
                             std::shared_ptr<Vornix::CRegKey> key)
    : name_(std::move(info.name)), searchPaths_(std::move(info.searchPaths)),
      dllLoader_(givenOrNew(std::move(loader))), pathHelpers_(givenOrNew(std::move(helpers))),
      pathSearch_(givenOrNew(std::move(search))), blockList_(std::move(version), std::move(key)) {
    // The catch unloads any module that was loaded, then rethrows the original exception.
    try {
        loadAndBind();
    } catch (...) {
        // No destructor runs for an object that was never built: the module goes here.
        unloadLibrary();
        throw;
    }
}

SharedLibrary::~SharedLibrary() {
    unloadLibrary();
}

// The table is a member, so the pointer is valid as long as this object lives.
const LibraryFunctionTable* SharedLibrary::getFunctionTable() {
    return &functions_;
}

void SharedLibrary::loadAndBind() {
    constexpr const wchar_t* function = L"Corvane::SharedLibrary::SharedLibrary";
    if (loadLibrary() != MODULE_STATUS_SUCCESS) {
        HXLOG(LOG_LEVEL_ERROR, logSource, function, L"Failed to load library: %ls. Throwing ModuleException.",
              name_.c_str());
        throw ModuleException("Failed to load library");
    }
    if (importFunctions() != MODULE_STATUS_SUCCESS) {
        HXLOG(LOG_LEVEL_ERROR, logSource, function,
              L"Failed to import functions from library: %ls. Throwing ModuleException.", name_.c_str());
        throw ModuleException("Failed to import functions from library");
    }
}

MODULE_STATUS SharedLibrary::loadLibrary() {
    constexpr const wchar_t* function = L"Corvane::SharedLibrary::loadLibrary";
    // resolveSearchPaths rewrites searchPaths_ in place, so PathSearch receives the expanded
    // paths.
    if (!resolveSearchPaths()) {
        return MODULE_STATUS_NOT_FOUND;
    }
    pathSearch_->addSearchPaths(searchPaths_);
    std::wstring folder;
    if (!pathSearch_->findFilePath(name_, folder)) {
        HXLOG(LOG_LEVEL_ERROR, logSource, function, L"Failed to find valid path for library: %ls.",
              name_.c_str());
        return MODULE_STATUS_NOT_FOUND;
    }
    HXLOG(LOG_LEVEL_NORMAL, logSource, function, L"Loading %ls from %ls.", name_.c_str(), folder.c_str());
    // Used as built: a folder with a trailing backslash gives a doubled one, which Windows accepts.
    const std::wstring path = folder + L'\\' + name_;
    // The block list is checked before loading, so a blocked file is never mapped.
    if (isBlocked(folder, name_)) {
        HXLOG(LOG_LEVEL_INFORMATION, logSource, function, L"Blocked library: %ls.", path.c_str());
        return MODULE_STATUS_NOT_SUPPORTED;
    }
    if (!dllLoader_->loadDLL(path, &module_)) {
        HXLOG(LOG_LEVEL_ERROR, logSource, function, L"Failed to load library: %ls.", name_.c_str());
        return MODULE_STATUS_UNSUCCESSFUL;
    }
    return MODULE_STATUS_SUCCESS;
}

bool SharedLibrary::resolveSearchPaths() {
    // Stops at the first failure; entries before it stay expanded, and the failing one is left as
    // it was.
    for (std::wstring& entry : searchPaths_) {
        if (!pathHelpers_->resolvePath(entry)) {
            HXLOG(LOG_LEVEL_ERROR, logSource, L"Corvane::SharedLibrary::loadLibrary",
                  L"Failed to resolve file path, %ls, for library: %ls.", entry.c_str(), name_.c_str());
            return false;
        }
    }
    return true;
}

MODULE_STATUS SharedLibrary::importFunctions() {
    for (const Export& wanted : exports) {
        // A missing export returns NOT_FOUND with earlier slots already filled; the constructor
        // then unloads the module.
        FARPROC address = dllLoader_->getProcAddress(module_, wanted.name);
        if (address == nullptr) {
            HXLOG(LOG_LEVEL_ERROR, logSource, L"Corvane::SharedLibrary::importFunctions",
                  L"Failed to load %hs function from library: %ls.", wanted.name, name_.c_str());
            return MODULE_STATUS_NOT_FOUND;
        }
        functions_.*wanted.slot = address;
    }
    return MODULE_STATUS_SUCCESS;
}

void SharedLibrary::unloadLibrary() noexcept {
    // The body runs through guardedCall, and its status is not passed on.
    guardedCall([this] {
        // Nothing is loaded, either because loading failed or the module was already freed, so
        // repeated calls do nothing.
        if (module_ == nullptr) {
            return MODULE_STATUS_SUCCESS;
        }
        if (!dllLoader_->freeDLL(module_)) {
            HXLOG(LOG_LEVEL_ERROR, logSource, L"Corvane::SharedLibrary::unloadLibrary",
                  L"Failed to free library: %ls.", name_.c_str());
            return MODULE_STATUS_UNSUCCESSFUL;
        }
        // The handle is cleared only after a successful free; a failed free keeps it.
        module_ = nullptr;
        return MODULE_STATUS_SUCCESS;
    });
}

// An empty name or folder is never blocked, and neither are known libraries. Names are compared in
// lower case.
bool SharedLibrary::isBlocked(const std::wstring& folder, const std::wstring& fileName) {
    if (fileName.empty() || folder.empty()) {
        return false;
    }
    const std::wstring lowerFileName = BlockListKey::lowerCase(fileName);
    if (KnownLibraries::contains(lowerFileName)) {
        return false;
    }
    return isBlockedVersion(BlockListKey::lowerCase(folder), lowerFileName);
}

bool SharedLibrary::isBlockedVersion(const std::wstring& folder, const std::wstring& fileName) {
    return blockList_.isBlockedVersion(folder, fileName);
}

} // namespace Corvane
