/*
 * Tests SharedLibrary, whose constructor resolves its search paths, searches them for the named
 * DLL and refuses block-listed file versions. It then loads the DLL through a DllLoader and
 * imports four bus exports into a function table. Any failure throws ModuleException with one of
 * two fixed texts, after freeing a module that was loaded. Each step is checked through the exact
 * sequence of log lines it writes, built by helpers that can be concatenated. The loader, path
 * helpers and file version reader come as optional constructor arguments, null keeping the
 * default; fakes here break path resolution, hide the file version, or answer export lookups while
 * still loading and freeing for real.
 */
#include "dll/SharedLibrary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/LogLevels.h"
#include "RefusingDllAPI.h"
#include "TestLibrary.h"
#include "status/ModuleException.h"
#include "support/BlockListEntry.h"
#include "support/CapturingLogger.h"
#include "support/LogLine.h"
#include "support/ScratchFolder.h"

namespace {

using namespace Corvane;
using namespace ETWLogging;
using PelmoraTests::BlockListEntry;
using PelmoraTests::isMapped;
using PelmoraTests::LogLine;
using PelmoraTests::RefusingDllAPI;
using Lines = std::vector<LogLine>;

// Source and function names as they appear in logged lines, shared by the expected-line builders.
constexpr const wchar_t* source = L"dll\\SharedLibrary";
constexpr const wchar_t* constructor = L"Corvane::SharedLibrary::SharedLibrary";
constexpr const wchar_t* loadLibrary = L"Corvane::SharedLibrary::loadLibrary";
constexpr const wchar_t* findFilePath = L"Corvane::PathSearch::findFilePath";
constexpr const wchar_t* checkIfExists = L"Corvane::PathSearch::checkIfExists";

// The two texts ModuleException carries: the first for a library that is not found, not
// resolvable, blocked or refused, the second for missing exports.
constexpr const char* loadFailure = "Failed to load library";
constexpr const char* importFailure = "Failed to import functions from library";

// Lets a test write the expected log as the found-lines prefix followed by the lines of the step
// that fails.
Lines operator+(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Found in the only search folder, then about to be checked and loaded.
Lines foundLines(const std::wstring& folder, const std::wstring& name) {
    // The folder is used as given, so one ending in a backslash shows a doubled backslash in these
    // lines.
    return {
        {LOG_LEVEL_NORMAL, L"PathSearch", findFilePath, L"Entering findFilePath for file " + name},
        {LOG_LEVEL_NORMAL, L"PathSearch", checkIfExists,
         L"Entering checkIfExists for " + folder + L"\\" + name},
        {LOG_LEVEL_NORMAL, L"PathSearch", checkIfExists, L"File exists"},
        {LOG_LEVEL_NORMAL, L"PathSearch", findFilePath,
         L"File found at path " + folder + L". Returning success."},
        {LOG_LEVEL_NORMAL, source, loadLibrary, L"Loading " + name + L" from " + folder + L"."},
    };
}

// The constructor's last line before it throws after a failure to load.
LogLine loadFailureLine(const std::wstring& name) {
    return {LOG_LEVEL_ERROR, source, constructor,
            L"Failed to load library: " + name + L". Throwing ModuleException."};
}

// The test DLL lacks all four bus exports, so the first one is missed.
Lines importFailureLines(const std::wstring& name) {
    // The loader warns first, then importFunctions names the missing export, then the constructor
    // reports and throws.
    return {
        {LOG_LEVEL_WARNING, L"dll\\DllLoader", L"Corvane::DllLoader::getProcAddress",
         L"getProcAddress was unsuccessful in finding the handle's address"},
        {LOG_LEVEL_ERROR, source, L"Corvane::SharedLibrary::importFunctions",
         L"Failed to load CreateObject function from library: " + name + L"."},
        {LOG_LEVEL_ERROR, source, constructor,
         L"Failed to import functions from library: " + name + L". Throwing ModuleException."},
    };
}

class FailingPathHelpers : public PathHelpers {
public:
    bool resolvePath(std::wstring& path) override {
        // Any path containing $(Broken) fails to resolve; every other path gets the normal
        // expansion.
        return path.find(L"$(Broken)") == std::wstring::npos && PathHelpers::resolvePath(path);
    }
};

// A version resource without a "FileVersion" text.
class NoFileVersion : public Vornix::FileVersionInfo {
public:
    // Loading succeeds but every requested string is empty, so the file version reads as empty
    // text.
    bool load(const std::wstring&) override { return true; }
    std::wstring getStringValue(const std::wstring&) const override { return {}; }
};

FARPROC fakeAddress(std::uintptr_t slot) {
    // Distinct and non-null per lookup: the first answered lookup gets 0x10001, the fourth
    // 0x10004.
    return reinterpret_cast<FARPROC>(0x10000 + slot);
}

// Loads and frees for real, but answers the first `offered` export lookups itself.
class FakeExportsLoader : public DllLoader {
public:
    // How the fake reports after the real free has already run.
    enum class Free { Succeeds, Fails, Throws };

    explicit FakeExportsLoader(std::size_t offered, Free free = Free::Succeeds)
        : offered_(offered), free_(free) {}

    // Every export name asked for, in order, including those passed on to the real loader.
    std::vector<std::string> asked;

    FARPROC getProcAddress(HMODULE module, const char* name) override {
        asked.emplace_back(name);
        // With offered 3, lookups one to three get fake addresses and the fourth goes to the real
        // library, which lacks it.
        return asked.size() <= offered_ ? fakeAddress(asked.size()) : DllLoader::getProcAddress(module, name);
    }

    bool freeDLL(HMODULE module) override {
        // The module goes in every case, so that no test leaves it mapped.
        const bool freed = DllLoader::freeDLL(module);
        if (free_ == Free::Throws) {
            throw std::runtime_error("free");
        }
        // Also fails when the real free failed.
        return freed && free_ == Free::Succeeds;
    }

private:
    std::size_t offered_;
    Free free_;
};

class SharedLibraryTest : public testing::Test {
protected:
    PelmoraTests::CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
    // A folder where each test copies the test DLL under the names it needs.
    ScratchFolder folder;

    // The test DLL (export Answer only, FileVersion "2.1.0.7") under another name.
    void placeLibrary(const std::wstring& name) const {
        // TRUE makes the copy fail if the name already exists, so each name is placed once unless
        // it is deleted again.
        ASSERT_TRUE(CopyFileW(PelmoraTests::testLibraryPath().c_str(), folder.pathOf(name).c_str(), TRUE));
    }

    // Searches only the scratch folder, whose path has no trailing backslash.
    SharedLibraryInfo infoFor(const std::wstring& name) const { return {name, {folder.path()}}; }

    Lines lines() const { return logLinesOf(log); }

    // The text of the ModuleException that construction throws; empty when it succeeds.
    template <typename... Services>
    static std::string failureOf(const SharedLibraryInfo& info, Services... services) {
        try {
            // The library is destroyed at the end of the try block, so a successful construction
            // also unloads it before the empty string is returned.
            SharedLibrary library(info, services...);
        } catch (const ModuleException& error) {
            // Only ModuleException is caught; any other exception escapes and fails the test.
            return error.what();
        }
        return {};
    }
};

TEST_F(SharedLibraryTest, ALibraryWithoutTheBusExportsIsFreedAgain) {
    placeLibrary(L"Busless.dll");
    // The DLL is found and loaded, then freed when its first export is missing.
    EXPECT_EQ(importFailure, failureOf(infoFor(L"Busless.dll")));
    EXPECT_FALSE(isMapped(L"Busless.dll"));
    EXPECT_EQ(foundLines(folder.path(), L"Busless.dll") + importFailureLines(L"Busless.dll"), lines());
}

TEST_F(SharedLibraryTest, OurOwnLibrariesAreNeverBlocked) {
    struct Case {
        const wchar_t* fileName;
        const wchar_t* blockListKey;
    };
    // A matching scrambled entry exists for each, yet these names are exempt from the block list;
    // the upper-case name shows the exemption ignores case.
    const Case cases[] = {{L"EventRelay.dll", L"eventrelay.dll"},
                          {L"EVENTRELAY.DLL", L"eventrelay.dll"},
                          {L"ConfigStore.dll", L"configstore.dll"}};
    for (const Case& known : cases) {
        placeLibrary(known.fileName);
        BlockListEntry entry(known.blockListKey);
        entry.writeScrambled(L"2.1.0.7", L"2.1.0.7");
        // Past the block check, the missing bus exports end the load.
        EXPECT_EQ(importFailure, failureOf(infoFor(known.fileName)))
            << testing::PrintToString(known.fileName);
        EXPECT_FALSE(isMapped(known.fileName));
        // Deleted so that the next, differently cased name does not collide with this file.
        DeleteFileW(folder.pathOf(known.fileName).c_str());
    }
}

TEST_F(SharedLibraryTest, ALibraryInNoSearchFolderIsNotFound) {
    const std::wstring elsewhere = folder.makeFolder(L"elsewhere");
    // An empty search list, and two folders that both lack the file.
    const std::vector<std::vector<std::wstring>> searchLists = {{}, {folder.path(), elsewhere}};
    for (const auto& searchPaths : searchLists) {
        log.clear();
        EXPECT_EQ(loadFailure, failureOf(SharedLibraryInfo{L"Missing.dll", searchPaths}));
        Lines expected = {
            {LOG_LEVEL_NORMAL, L"PathSearch", findFilePath, L"Entering findFilePath for file Missing.dll"}};
        // Each folder is checked once, in the given order, and each adds a does-not-exist warning.
        for (const auto& searchPath : searchPaths) {
            expected.push_back({LOG_LEVEL_NORMAL, L"PathSearch", checkIfExists,
                                L"Entering checkIfExists for " + searchPath + L"\\Missing.dll"});
            expected.push_back({LOG_LEVEL_WARNING, L"PathSearch", checkIfExists, L"File does not exist."});
        }
        expected = expected + Lines{{LOG_LEVEL_WARNING, L"PathSearch", findFilePath, L"File not found."},
                                    {LOG_LEVEL_ERROR, source, loadLibrary,
                                     L"Failed to find valid path for library: Missing.dll."},
                                    loadFailureLine(L"Missing.dll")};
        EXPECT_EQ(expected, lines()) << searchPaths.size() << " search paths";
    }
}

TEST_F(SharedLibraryTest, ABlockListedVersionIsNeverLoaded) {
    placeLibrary(L"BlockedLib.dll");
    BlockListEntry entry(L"blockedlib.dll");
    // Value name and data both equal the DLL's file version, the form that blocks.
    entry.writeScrambled(L"2.1.0.7", L"2.1.0.7");
    // A trailing backslash, as "$(App.Folder)" has one, doubles the one the path gets.
    const std::wstring searchPath = folder.path() + L"\\";

    EXPECT_EQ(loadFailure, failureOf(SharedLibraryInfo{L"BlockedLib.dll", {searchPath}}));
    EXPECT_FALSE(isMapped(L"BlockedLib.dll"));
    // The doubled backslash comes from joining the folder, which already ends in one, to the name.
    const Lines blocked = {{LOG_LEVEL_INFORMATION, source, loadLibrary,
                            L"Blocked library: " + folder.path() + L"\\\\BlockedLib.dll."},
                           loadFailureLine(L"BlockedLib.dll")};
    EXPECT_EQ(foundLines(searchPath, L"BlockedLib.dll") + blocked, lines());
}

TEST_F(SharedLibraryTest, OnlyAScrambledEntryNamingTheFileVersionBlocks) {
    using Setup = std::function<void(const BlockListEntry&)>;
    struct Case {
        const char* what;
        bool keyExists;
        Setup setup;
        std::shared_ptr<Vornix::FileVersionInfo> versionInfo;
        const char* failure;
    };
    const Setup nothing = [](const BlockListEntry&) {};
    // A scrambled value naming the version with the same data blocks, but a plain value, another
    // version or different data lets the load go on until the missing exports end it; without a
    // file version an existing key blocks even with no entries, while a missing key never does.
    const Case cases[] = {
        {"scrambled entry of the version", true,
         [](auto& key) { key.writeScrambled(L"2.1.0.7", L"2.1.0.7"); }, nullptr, loadFailure},
        {"plain entry of the version", true, [](auto& key) { key.writePlain(L"2.1.0.7", L"2.1.0.7"); },
         nullptr, importFailure},
        {"another version", true, [](auto& key) { key.writeScrambled(L"2.1.0.6", L"2.1.0.6"); }, nullptr,
         importFailure},
        {"the version's name, other data", true,
         [](auto& key) { key.writeScrambled(L"2.1.0.7", L"2.1.0.6"); }, nullptr, importFailure},
        {"a key without entries", true, nothing, nullptr, importFailure},
        {"no key", false, nothing, nullptr, importFailure},
        // Both sides are then empty text.
        {"no file version and a key without entries", true, nothing, std::make_shared<NoFileVersion>(),
         loadFailure},
        {"no file version and no key", false, nothing, std::make_shared<NoFileVersion>(), importFailure},
    };
    placeLibrary(L"Listed.dll");
    for (const Case& check : cases) {
        // Each case builds its own entry inside the loop, only when the case needs a key.
        std::unique_ptr<BlockListEntry> entry;
        if (check.keyExists) {
            entry = std::make_unique<BlockListEntry>(L"listed.dll");
            check.setup(*entry);
        }
        // The nulls keep the default services that come before the version reader; only the
        // version reader changes.
        EXPECT_EQ(check.failure,
                  failureOf(infoFor(L"Listed.dll"), nullptr, nullptr, nullptr, check.versionInfo))
            << check.what;
        EXPECT_FALSE(isMapped(L"Listed.dll")) << check.what;
    }
}

TEST_F(SharedLibraryTest, ASearchPathThatCannotBeResolvedEndsTheLoadBeforeTheSearch) {
    // Resolving the second path fails before any folder is searched, so no search lines appear
    // even for the valid first folder.
    const SharedLibraryInfo info{L"Busless.dll", {folder.path(), L"$(Broken)\\bin", L"C:\\never"}};
    EXPECT_EQ(loadFailure, failureOf(info, nullptr, std::make_shared<FailingPathHelpers>()));
    const Lines expected = {{LOG_LEVEL_ERROR, source, loadLibrary,
                             L"Failed to resolve file path, $(Broken)\\bin, for library: Busless.dll."},
                            loadFailureLine(L"Busless.dll")};
    EXPECT_EQ(expected, lines());
}

TEST_F(SharedLibraryTest, AFileTheLoaderRefusesIsNotLoaded) {
    placeLibrary(L"Untrusted.dll");
    // The loader gets the refusing API, so the file is found but its load fails with access
    // denied.
    EXPECT_EQ(loadFailure, failureOf(infoFor(L"Untrusted.dll"),
                                     std::make_shared<DllLoader>(std::make_shared<RefusingDllAPI>())));
    EXPECT_FALSE(isMapped(L"Untrusted.dll"));
    // GLE 5 is ERROR_ACCESS_DENIED; the API, the loader and SharedLibrary's load step each add a
    // line before the constructor's.
    const Lines refused = {{LOG_LEVEL_ERROR, L"wrappers\\DllAPI", L"Corvane::DllAPI::loadLibrary",
                            L"LoadLibrary Failed. GLE: 5"},
                           {LOG_LEVEL_ERROR, L"dll\\DllLoader", L"Corvane::DllLoader::loadDLL",
                            L"Failed to load library. Error code: MODULE_STATUS_UNSUCCESSFUL(2147483650)."},
                           {LOG_LEVEL_ERROR, source, loadLibrary, L"Failed to load library: Untrusted.dll."},
                           loadFailureLine(L"Untrusted.dll")};
    EXPECT_EQ(foundLines(folder.path(), L"Untrusted.dll") + refused, lines());
}

TEST_F(SharedLibraryTest, ImportsTheFourExportsInTableOrder) {
    placeLibrary(L"Bound.dll");
    const std::vector<std::string> exportNames = {"CreateObject", "ReleaseObject", "GetVersionStr",
                                                  "GetVersionNum"};
    {
        // All four lookups are answered, so construction succeeds with the real module mapped.
        const auto loader = std::make_shared<FakeExportsLoader>(4);
        SharedLibrary library(infoFor(L"Bound.dll"), loader);
        EXPECT_TRUE(isMapped(L"Bound.dll"));
        EXPECT_EQ(exportNames, loader->asked);
        // The table fields follow lookup order, so each holds the fake address of its position.
        const LibraryFunctionTable* table = library.getFunctionTable();
        EXPECT_EQ(fakeAddress(1), table->createObject);
        EXPECT_EQ(fakeAddress(2), table->releaseObject);
        EXPECT_EQ(fakeAddress(3), table->getVersionStr);
        EXPECT_EQ(fakeAddress(4), table->getVersionNum);
    }
    // Leaving the scope destroyed the library, which freed the module.
    EXPECT_FALSE(isMapped(L"Bound.dll"));
    // A full success logs only the search and loading lines, nothing for binding or freeing.
    EXPECT_EQ(foundLines(folder.path(), L"Bound.dll"), lines());
}

TEST_F(SharedLibraryTest, ALibraryLackingOnlyTheLastExportIsFreedAgain) {
    placeLibrary(L"Bound.dll");
    // Three answered lookups leave only GetVersionNum to the real library.
    const auto loader = std::make_shared<FakeExportsLoader>(3);
    EXPECT_EQ(importFailure, failureOf(infoFor(L"Bound.dll"), loader));
    EXPECT_EQ((std::vector<std::string>{"CreateObject", "ReleaseObject", "GetVersionStr", "GetVersionNum"}),
              loader->asked);
    EXPECT_FALSE(isMapped(L"Bound.dll"));
    const Lines lastMissing = {
        {LOG_LEVEL_WARNING, L"dll\\DllLoader", L"Corvane::DllLoader::getProcAddress",
         L"getProcAddress was unsuccessful in finding the handle's address"},
        {LOG_LEVEL_ERROR, source, L"Corvane::SharedLibrary::importFunctions",
         L"Failed to load GetVersionNum function from library: Bound.dll."},
        {LOG_LEVEL_ERROR, source, constructor,
         L"Failed to import functions from library: Bound.dll. Throwing ModuleException."}};
    EXPECT_EQ(foundLines(folder.path(), L"Bound.dll") + lastMissing, lines());
}

TEST_F(SharedLibraryTest, AFailingFreeIsLoggedAndNothingEscapes) {
    struct Case {
        FakeExportsLoader::Free free;
        Lines lines;
    };
    // A reported failure is logged by unloadLibrary, a thrown one produces no line, and in neither
    // case does anything leave the destructor.
    const Case cases[] = {
        {FakeExportsLoader::Free::Fails,
         {{LOG_LEVEL_ERROR, source, L"Corvane::SharedLibrary::unloadLibrary",
           L"Failed to free library: Bound.dll."}}},
        {FakeExportsLoader::Free::Throws, {}},
    };
    placeLibrary(L"Bound.dll");
    for (const Case& unload : cases) {
        {
            SharedLibrary library(infoFor(L"Bound.dll"), std::make_shared<FakeExportsLoader>(4, unload.free));
            // Cleared after construction, so only the lines written while destroying remain.
            log.clear();
        }
        EXPECT_EQ(unload.lines, lines());
    }
}

TEST_F(SharedLibraryTest, AnEmptyNameOrFolderIsNeverBlocked) {
    placeLibrary(L"Listed.dll");
    // Faked exports let construction succeed, so isBlocked can be called directly; no key exists
    // yet at that point.
    SharedLibrary library(infoFor(L"Listed.dll"), std::make_shared<FakeExportsLoader>(4), nullptr, nullptr,
                          std::make_shared<NoFileVersion>());
    // Without a file version, an existing key blocks: the empty name would find the list's own key.
    BlockListEntry entry(L"listed.dll");
    // With the key present and no file version, the real folder and name are blocked.
    ASSERT_TRUE(library.isBlocked(folder.path(), L"Listed.dll"));
    // An empty folder or an empty name is not blocked, even though the key exists.
    EXPECT_FALSE(library.isBlocked(L"", L"Listed.dll"));
    EXPECT_FALSE(library.isBlocked(folder.path(), L""));
}

} // namespace
