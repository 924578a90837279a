#include "utils/ModuleFileName.h"

#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

namespace {

const wchar_t* const LONG_PATH_PREFIX = L"\\\\?\\";
const wchar_t* const TEST_LIBRARY = L"VersionedLibrary.dll";
// Levels of this many characters until the library's path passes MAX_PATH.
constexpr size_t LEVEL_LENGTH = 60;

std::wstring testFolder() {
    std::wstring folder;
    std::wstring fileName;
    Vornix::splitModulePath(GetModuleHandleW(nullptr), folder, true, fileName);
    return folder;
}

// A copy of the test library in folders nested beyond MAX_PATH, made and removed through the
// long-path prefix that the plain calls lack.
class DeepLibraryCopy {
public:
    explicit DeepLibraryCopy(const std::wstring& root) {
        std::wstring folder = root;
        while (folder.size() + 1 + std::wcslen(TEST_LIBRARY) <= MAX_PATH) {
            folder += L'\\' + std::wstring(LEVEL_LENGTH, L'd');
            if (!CreateDirectoryW((LONG_PATH_PREFIX + folder).c_str(), nullptr)) {
                return;
            }
            folders_.push_back(folder);
        }
        path_ = folder + L'\\' + TEST_LIBRARY;
        copied_ = CopyFileW((testFolder() + TEST_LIBRARY).c_str(), (LONG_PATH_PREFIX + path_).c_str(),
                            TRUE) != FALSE;
    }
    ~DeepLibraryCopy() {
        if (copied_) {
            DeleteFileW((LONG_PATH_PREFIX + path_).c_str());
        }
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            RemoveDirectoryW((LONG_PATH_PREFIX + *folder).c_str());
        }
    }
    DeepLibraryCopy(const DeepLibraryCopy&) = delete;
    DeepLibraryCopy& operator=(const DeepLibraryCopy&) = delete;

    bool copied() const { return copied_; }
    const std::wstring& path() const { return path_; }

private:
    std::vector<std::wstring> folders_;
    std::wstring path_;
    bool copied_ = false;
};

bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A path longer than MAX_PATH comes back whole, where a MAX_PATH buffer would have cut it.
TEST(ModuleFileName, ReadsAPathLongerThanMaxPathWhole) {
    ScratchFolder scratch;
    DeepLibraryCopy copy(scratch.path());
    ASSERT_TRUE(copy.copied());
    ASSERT_GT(copy.path().size(), static_cast<size_t>(MAX_PATH));
    const Vornix::UniqueModule library(LoadLibraryExW((LONG_PATH_PREFIX + copy.path()).c_str(), nullptr, 0));
    ASSERT_TRUE(library) << GetLastError();

    std::wstring path;
    ASSERT_EQ(Vornix::moduleFileName(library.get(), path), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(endsWith(path, copy.path())) << path.size();
}

TEST(ModuleFileName, GivesWhatTheSystemGivesForShortPaths) {
    wchar_t expected[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, expected, MAX_PATH), 0u);
    std::wstring path;
    ASSERT_EQ(Vornix::moduleFileName(nullptr, path), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(path, expected);
}

// A handle that is no module: the system's error, and the caller's text kept.
TEST(ModuleFileName, LeavesThePathOnFailure) {
    std::wstring path = L"kept";
    const HMODULE noModule = reinterpret_cast<HMODULE>(&path);
    EXPECT_EQ(Vornix::moduleFileName(noModule, path), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(path, L"kept");
}

} // namespace
