/*
 * Tests FileVersionInfo, which loads a file's version resource and answers its string values and
 * fixed file version. It also tests SystemFileVersionInfo, which loads a named file from the
 * system folder that a ShlObjAPI reports. VersionedLibrary.dll, next to the test executable, gives
 * known answers through two translations. ScriptedShell replays scripted known-folder answers and
 * counts them, showing that a failed folder lookup fails the load and is asked again on the next
 * one. Fixtures change the current directory and plant look-alike files, so a lookup relative to
 * the current directory or the drive root would be caught.
 */
#include "utils/FileVersionInfo.h"
#include "utils/SystemFileVersionInfo.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "support/WorkingDirectory.h"
#include "utils/FileSystemHelpers.h"

namespace {

using namespace Vornix;

std::wstring testFolder() {
    std::wstring folder;
    std::wstring fileName;
    // The folder comes back ending in a backslash, which later tests remove with pop_back.
    splitModulePath(GetModuleHandleW(nullptr), folder, true, fileName);
    return folder;
}

// Translations 0409/04B0 (ProductName only), then 0407/04E4 (FileVersion and ProductName).
std::wstring versionedLibrary() {
    return testFolder() + L"VersionedLibrary.dll";
}

// ---------------------------------------------------------------------------------------------
// FileVersionInfo

struct ValueCase {
    const char* name;
    const wchar_t* valueName;
    const wchar_t* expected;
};

// Makes gtest print only the case name for a parameter.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class FileVersionValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(FileVersionValueTest, FollowsTheTranslationTable) {
    FileVersionInfo info;
    ASSERT_TRUE(info.load(versionedLibrary()));
    // FileVersion exists only in the second translation yet is found; ProductName is taken from
    // the first; a missing or empty name gives an empty string.
    EXPECT_EQ(GetParam().expected, info.getStringValue(GetParam().valueName));
}

INSTANTIATE_TEST_SUITE_P(
    VersionedLibrary, FileVersionValueTest,
    testing::Values(ValueCase{"OnlyInSecondTranslation", L"FileVersion", L"2.1.0.7"},
                    ValueCase{"FirstTranslationWins", L"ProductName", L"Versioned test library"},
                    ValueCase{"Missing", L"CompanyName", L""}, ValueCase{"Empty", L"", L""}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST(FileVersionInfoTest, AnswersNothingBeforeALoadSucceeds) {
    ScratchFolder scratch;
    const std::wstring withoutResource = scratch.makeFile(L"plain.dll");
    FileVersionInfo info;
    // Before any successful load every value is empty.
    EXPECT_EQ(L"", info.getStringValue(L"FileVersion"));
    EXPECT_FALSE(info.load(scratch.pathOf(L"missing.dll")));
    // Failed loads keep the object empty and usable; the successful load that follows still works.
    EXPECT_FALSE(info.load(withoutResource));
    EXPECT_EQ(L"", info.getStringValue(L"FileVersion"));

    EXPECT_TRUE(info.load(versionedLibrary()));
    EXPECT_EQ(L"2.1.0.7", info.getStringValue(L"FileVersion"));
}

TEST(FileVersionInfoTest, KeepsTheFirstFileLoaded) {
    wchar_t systemFolder[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(systemFolder, MAX_PATH), 0u);
    FileVersionInfo info;
    ASSERT_TRUE(info.load(versionedLibrary()));

    // Once a file is loaded, further loads return false and the first file's answers stay.
    EXPECT_FALSE(info.load(std::wstring(systemFolder) + L"\\kernel32.dll"));
    EXPECT_EQ(L"2.1.0.7", info.getStringValue(L"FileVersion"));
    EXPECT_EQ(L"Versioned test library", info.getStringValue(L"ProductName"));
}

TEST(FileVersionInfoTest, ReadsTheFixedFileVersionOnceLoaded) {
    FileVersionInfo info;
    internal::ModuleVersionQuad version{9, 9, 9, 9};
    // Before a load the call returns false and leaves the caller's numbers as they were, so major
    // is still 9.
    EXPECT_FALSE(info.getFileVersion(version));
    EXPECT_EQ(9u, version.major);

    ASSERT_TRUE(info.load(versionedLibrary()));
    ASSERT_TRUE(info.getFileVersion(version));
    EXPECT_EQ(2u, version.major);
    EXPECT_EQ(1u, version.minor);
    EXPECT_EQ(0u, version.build);
    EXPECT_EQ(7u, version.revision);
}

// ---------------------------------------------------------------------------------------------
// SystemFileVersionInfo

TEST(SystemFileVersionInfoTest, ReadsTheSystemFolderWhateverTheCurrentDirectory) {
    // A look-alike in the current directory must not be taken for the system's file.
    ScratchFolder scratch;
    // TRUE makes the copy fail if a file is already there, so the test never overwrites one.
    ASSERT_TRUE(CopyFileW(versionedLibrary().c_str(), scratch.pathOf(L"kernel32.dll").c_str(), TRUE));
    const WorkingDirectory inScratch(scratch.path());

    SystemFileVersionInfo kernel32;
    ASSERT_TRUE(kernel32.load(L"kernel32.dll"));
    EXPECT_EQ(L"10.0.18362.1350", kernel32.getStringValue(L"ProductVersion"));
}

// Known-folder answers in order; the last one repeats. A null folder answers no path.
class ScriptedShell : public ShlObjAPI {
public:
    // result is returned as given; a null folder writes a null path.
    struct Answer {
        HRESULT result;
        const wchar_t* folder;
    };
    explicit ScriptedShell(std::vector<Answer> answers) : answers_(std::move(answers)) {}

    HRESULT getKnownFolderPath(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, PWSTR* path) override {
        // Fails the test unless asked for the system folder with no flags and no token.
        EXPECT_TRUE(IsEqualGUID(FOLDERID_System, folder));
        EXPECT_EQ(0u, flags);
        EXPECT_EQ(nullptr, token);
        // Past the end the index sticks at the last answer: with two answers, calls 0, 1 and 5 use
        // answers 0, 1 and 1.
        const Answer& answer = answers_[calls < answers_.size() ? calls : answers_.size() - 1];
        ++calls;
        *path = answer.folder != nullptr ? copyForCaller(answer.folder) : nullptr;
        // The result is returned independently of the path, so an error with a path and a success
        // without one can both be scripted.
        return answer.result;
    }

    std::size_t calls = 0;

private:
    static PWSTR copyForCaller(const std::wstring& text) {
        // Includes the terminator: "abc" needs (3 + 1) * 2 = 8 bytes.
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        // CoTaskMemAlloc matches how known-folder paths are handed to the caller to free with
        // CoTaskMemFree.
        auto* copy = static_cast<PWSTR>(CoTaskMemAlloc(bytes));
        memcpy(copy, text.c_str(), bytes);
        return copy;
    }

    std::vector<Answer> answers_;
};

TEST(SystemFileVersionInfoTest, NamesAFileInsideTheFolderTheShellGives) {
    // The test folder stands in for the system folder, given without a trailing backslash.
    std::wstring folder = testFolder();
    // Removes the trailing backslash, so the loader must add the separator itself.
    folder.pop_back();
    const auto shell =
        std::make_shared<ScriptedShell>(std::vector<ScriptedShell::Answer>{{S_OK, folder.c_str()}});

    SystemFileVersionInfo info(shell);
    ASSERT_TRUE(info.load(L"VersionedLibrary.dll"));
    EXPECT_EQ(L"2.1.0.7", info.getStringValue(L"FileVersion"));
    // One load asks the shell once.
    EXPECT_EQ(1u, shell->calls);
}

struct FolderFailure {
    const char* name;
    HRESULT result;
    const wchar_t* folder;
};

void PrintTo(const FolderFailure& c, std::ostream* os) {
    *os << c.name;
}

// A copy of the test library at the root of the current drive, where a root-relative fallback
// would look for it.
class SystemFolderFailureTest : public testing::TestWithParam<FolderFailure> {
protected:
    void SetUp() override {
        // TRUE refuses to overwrite, and planted_ stays false then, so TearDown never deletes a
        // file this fixture did not make.
        planted_ = CopyFileW(versionedLibrary().c_str(), plantedPath_.c_str(), TRUE) != FALSE;
        ASSERT_TRUE(planted_);
        // The root-relative path must see the planted copy, proving a fallback to the drive root
        // would find it.
        ASSERT_TRUE(fileExists(L"\\VersionedLibrary.dll"));
    }
    void TearDown() override {
        if (planted_) {
            // Deletes only what this fixture planted.
            DeleteFileW(plantedPath_.c_str());
        }
    }

    ScratchFolder scratch_;
    // Members initialise in declaration order, so scratch_ exists before inScratch_ and
    // plantedPath_ use its path.
    WorkingDirectory inScratch_{scratch_.path()};
    // The first three characters of the scratch path are its drive root, such as C:\.
    std::wstring plantedPath_ = scratch_.path().substr(0, 3) + L"VersionedLibrary.dll";
    bool planted_ = false;
};

TEST_P(SystemFolderFailureTest, FailsTheLoadAndAsksAgainNextTime) {
    std::wstring folder = testFolder();
    folder.pop_back();
    const FolderFailure& failure = GetParam();
    const auto shell = std::make_shared<ScriptedShell>(
        std::vector<ScriptedShell::Answer>{{failure.result, failure.folder}, {S_OK, folder.c_str()}});
    SystemFileVersionInfo info(shell);

    // The first answer is unusable, so the load fails without turning to the planted copy.
    EXPECT_FALSE(info.load(L"VersionedLibrary.dll"));
    EXPECT_EQ(L"", info.getStringValue(L"FileVersion"));
    EXPECT_TRUE(info.load(L"VersionedLibrary.dll"));
    EXPECT_EQ(L"2.1.0.7", info.getStringValue(L"FileVersion"));
    // The second load asks the shell again instead of keeping the failure.
    EXPECT_EQ(2u, shell->calls);
}

// Four unusable answers: an error without a path, an error with a path, success without a path and
// success with an empty path.
INSTANTIATE_TEST_SUITE_P(Answers, SystemFolderFailureTest,
                         testing::Values(FolderFailure{"Error", E_FAIL, nullptr},
                                         FolderFailure{"ErrorWithPath", E_FAIL, L"C:\\windows\\system32"},
                                         FolderFailure{"NoPath", S_OK, nullptr},
                                         FolderFailure{"EmptyPath", S_OK, L""}),
                         [](const testing::TestParamInfo<FolderFailure>& info) { return info.param.name; });

} // namespace
