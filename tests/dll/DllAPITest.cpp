/*
 * Tests the DllAPI wrapper's trust check and library loading against the real Windows loader,
 * using the built test DLL, scratch copies of it and a capturing logger. ProbingDllAPI overrides
 * the isTrustedFile hook. It records which path loadLibrary asked about and whether the file could
 * still be opened for writing while the check ran. Case tables feed paths through one DllAPI
 * instance and compare the result, GetLastError, the returned handle and the logged entries. Trust
 * checks log nothing even when they refuse, while each failed load logs exactly one error line
 * carrying the last error code.
 */
#include "wrappers/DllAPI.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LibraryCopy.h"
#include "Logging/LogLevels.h"
#include "TestLibrary.h"
#include "support/CapturingLogger.h"
#include "utils/UniqueResource.h"
#include "support/WorkingDirectory.h"

namespace {

using Corvane::DllAPI;
using PelmoraTests::CapturingLogger;

// Answers with the real check, after noting what it was asked and whether the file could
// have been changed at that moment.
class ProbingDllAPI : public DllAPI {
public:
    // Every path handed to the trust hook, in call order; stays empty when loadLibrary rejects its
    // arguments before checking.
    std::vector<std::wstring> askedPaths;
    // Result of the write-open attempted inside the latest trust check; ERROR_SUCCESS would mean
    // the file was still replaceable at that moment.
    DWORD openForWritingError = ERROR_SUCCESS;

    bool isTrustedFile(const std::wstring& path, HANDLE pinned) override {
        askedPaths.push_back(path);
        // All sharing flags are granted, so this open fails only if another holder denies write
        // access, which GetLastError reports as ERROR_SHARING_VIOLATION.
        const Vornix::UniqueFileHandle writer(
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Taken while the caller's pinned handle is open and before the real check answers, so it
        // shows the file's lock state at check time.
        openForWritingError = writer ? ERROR_SUCCESS : GetLastError();
        return DllAPI::isTrustedFile(path, pinned);
    }
};

// Drops the last character, which callers pass as the folder's trailing backslash; expects a
// non-empty folder.
std::wstring withoutTrailingBackslash(std::wstring folder) {
    folder.pop_back();
    return folder;
}

std::wstring moduleFileName(HMODULE module) {
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, name, MAX_PATH);
    // A length of MAX_PATH means the name was cut off, so an empty string is returned instead of a
    // partial path; a zero length on failure also gives an empty string.
    return std::wstring(name, length < MAX_PATH ? length : 0);
}

class DllAPITest : public testing::Test {
protected:
    // Each test reads back, through this reference, what the code under test logged.
    CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
};

// Every build here is unsigned, so the check comes down to "an existing regular file".
TEST_F(DllAPITest, TrustCheckPassesOurUnsignedLibraryAndNothingThatIsNoRegularFile) {
    struct Case {
        const char* what;
        std::wstring path;
        bool trusted;
    };
    // The folder ends in a backslash, which lets the directory cases test both spellings, with and
    // without it.
    const std::wstring folder = PelmoraTests::testExecutableFolder();
    const Case cases[] = {
        {"our unsigned test DLL", PelmoraTests::testLibraryPath(), true},
        {"a directory", withoutTrailingBackslash(folder), false},
        {"a directory with its backslash", folder, false},
        {"a missing file", folder + L"Missing.dll", false},
        {"an empty path", L"", false},
    };
    DllAPI api;
    // isTrustedModule is the public entry point; refusing a directory, a missing file or an empty
    // path must not log anything, as the last assertion checks.
    for (const auto& check : cases) {
        EXPECT_EQ(check.trusted, api.isTrustedModule(check.path)) << check.what;
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DllAPITest, LoadFailureNullsTheHandleAndLogsTheLastError) {
    struct Case {
        const char* what;
        std::wstring path;
        DWORD error;
    };
    const std::wstring folder = PelmoraTests::testExecutableFolder();
    // The empty path fails with ERROR_INVALID_PARAMETER, while a missing file and a directory both
    // give ERROR_ACCESS_DENIED, the same code a trust-check refusal produces in the loader tests.
    const Case cases[] = {
        {"an empty path", L"", ERROR_INVALID_PARAMETER},
        {"a missing file", folder + L"Missing.dll", ERROR_ACCESS_DENIED},
        {"a directory", withoutTrailingBackslash(folder), ERROR_ACCESS_DENIED},
    };
    DllAPI api;
    for (const auto& load : cases) {
        log.clear();
        // Seeded with a non-null handle, the executable's own, so the test proves that a failed
        // load writes nullptr back.
        HMODULE handle = GetModuleHandleW(nullptr);
        EXPECT_FALSE(api.loadLibrary(load.path.c_str(), &handle)) << load.what;
        // Read right after the call, so loadLibrary must leave the error it logged as the thread's
        // last error.
        EXPECT_EQ(load.error, GetLastError()) << load.what;
        EXPECT_EQ(nullptr, handle) << load.what;

        const auto entries = log.entries();
        ASSERT_EQ(1u, entries.size()) << load.what;
        EXPECT_EQ(ETWLogging::LOG_LEVEL_ERROR, entries[0].level);
        EXPECT_EQ(L"wrappers\\DllAPI", entries[0].file);
        EXPECT_EQ(L"Corvane::DllAPI::loadLibrary", entries[0].function);
        // The decimal error code is appended to the text, e.g. ERROR_INVALID_PARAMETER gives "GLE:
        // 87".
        EXPECT_EQ(L"LoadLibrary Failed. GLE: " + std::to_wstring(load.error), entries[0].text);
    }
}

// Passing the check does not make a file loadable; the loader's own error is what is logged.
TEST_F(DllAPITest, AFileThatPassesTheCheckButIsNoLibraryFailsWithTheLoadersError) {
    const PelmoraTests::LibraryCopy copy;
    // The copy's folder has no trailing backslash, hence the explicit separator.
    const std::wstring path = copy.folder() + L"\\Text.dll";
    {
        const Vornix::UniqueFileHandle file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        // 13 is the byte length of the text, without its terminating zero.
        ASSERT_TRUE(WriteFile(file.get(), "not a library", 13, &written, nullptr));
    }
    DllAPI api;
    // An existing regular unsigned file passes the check, so plain text is accepted here.
    ASSERT_TRUE(api.isTrustedModule(path));
    HMODULE handle = nullptr;
    EXPECT_FALSE(api.loadLibrary(path.c_str(), &handle));
    // ERROR_BAD_EXE_FORMAT is 193, the number in the logged line below.
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_EXE_FORMAT), GetLastError());
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(std::vector<std::wstring>{L"LoadLibrary Failed. GLE: 193"}, log.texts());
}

TEST_F(DllAPITest, NullPathOrNullHandlePointerLoadsNothing) {
    ProbingDllAPI api;
    HMODULE handle = GetModuleHandleW(nullptr);
    // A null path is rejected before the trust check, and the handle is still nulled.
    EXPECT_FALSE(api.loadLibrary(nullptr, &handle));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_EQ(nullptr, handle);

    // With nowhere to put the handle a loaded module could never be freed.
    EXPECT_FALSE(api.loadLibrary(PelmoraTests::testLibraryPath().c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    // Nothing was loaded, so no module is left mapped without a handle that could free it.
    EXPECT_FALSE(PelmoraTests::isMapped(PelmoraTests::testLibraryName));

    // Both rejections happen before isTrustedFile, so the probe saw no paths.
    EXPECT_TRUE(api.askedPaths.empty());
    EXPECT_EQ((std::vector<std::wstring>{L"LoadLibrary Failed. GLE: 87", L"LoadLibrary Failed. GLE: 87"}),
              log.texts());
}

TEST_F(DllAPITest, TheCheckedFileCannotBeReplacedBeforeItIsLoaded) {
    const PelmoraTests::LibraryCopy copy;
    ProbingDllAPI api;
    Vornix::UniqueModule module;
    // The module object receives the loaded handle through put().
    ASSERT_TRUE(api.loadLibrary(copy.path().c_str(), module.put()));
    // The write-open inside the check failed with a sharing violation, so the file was already
    // locked against replacement while it was checked, before the load itself ran.
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), api.openForWritingError);
    // The loaded module's file must be the checked copy, not some other file of the same name.
    EXPECT_EQ(copy.path(), moduleFileName(module.get()));
}

// The loader would search for a bare name where the check does not look; both must see the
// file the name means in the current directory.
TEST_F(DllAPITest, ARelativePathIsCheckedAndLoadedAsTheSameFullPath) {
    const PelmoraTests::LibraryCopy copy;
    // Switches the current directory to the copy's folder, so a bare name refers to the copy.
    const WorkingDirectory inCopyFolder(copy.folder());
    ProbingDllAPI api;
    Vornix::UniqueModule module;
    // testLibraryName is a bare file name with no folder.
    ASSERT_TRUE(api.loadLibrary(PelmoraTests::testLibraryName, module.put()));
    // The check was asked about exactly one path, the full one, so loadLibrary expands the
    // relative name before checking and then loads that same path.
    EXPECT_EQ(std::vector<std::wstring>{copy.path()}, api.askedPaths);
    EXPECT_EQ(copy.path(), moduleFileName(module.get()));
}

} // namespace
