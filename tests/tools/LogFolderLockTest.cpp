// hxconfig's share in the log writers' mutex: which log.ini belongs to which writers, and
// that a change waits for them and refuses when they do not let go.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include <windows.h>

#include "Arguments.h"
#include "IniValue.h"
#include "LogFolderLock.h"
#include "LogLocations.h"
#include "Logging/LogFileLayout.h"
#include "support/ScratchFolder.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

namespace LogFolderLockTests {
namespace {

struct WriterCase {
    const wchar_t* iniPath;
    std::optional<std::wstring> executable;
};

class LogWriterOf : public testing::TestWithParam<WriterCase> {};

TEST_P(LogWriterOf, IsTheFolderOfALogIniBelowTheRootLogFolder) {
    EXPECT_EQ(GetParam().executable, hxconfig::logWriterOf(GetParam().iniPath));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogWriterOf,
    testing::Values(
        WriterCase{L"C:\\ProgramData\\Halvex\\HXLOGS\\_no_group\\dllhost\\log.ini", L"dllhost"},
        WriterCase{L"c:\\programdata\\halvex\\hxlogs\\_no_group\\HXREPORT\\LOG.INI", L"HXREPORT"},
        // A moved application-data folder, as the logger's tests use.
        WriterCase{L"C:\\Temp\\s1\\Halvex\\HXLOGS\\_no_group\\filelog_writer\\log.ini", L"filelog_writer"},
        // A logger without a group.
        WriterCase{L"C:\\ProgramData\\Halvex\\HXLOGS\\dllhost\\log.ini", L"dllhost"},
        WriterCase{L"C:\\ProgramData\\Halvex\\HXLOGS\\log.ini", std::nullopt},
        WriterCase{L"C:\\ProgramData\\Halvex\\HXLOGS\\_no_group\\dllhost\\other.ini", std::nullopt},
        WriterCase{L"C:\\ProgramData\\Halvex\\HXLOGS\\_no_group\\dllhost\\deeper\\log.ini", std::nullopt},
        WriterCase{L"C:\\ProgramData\\HXLOGS\\_no_group\\dllhost\\log.ini", std::nullopt},
        WriterCase{L"C:\\work\\log.ini", std::nullopt}, WriterCase{L"log.ini", std::nullopt}));

// The mutex held by another thread of this process, as a writer elsewhere would hold it.
class HeldMutex {
public:
    explicit HeldMutex(const std::wstring& executable)
        : held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), holder_([this, executable] {
              const Vornix::UniqueHandle mutex(
                  CreateMutexW(nullptr, FALSE, ETWLogging::LogFileLayout::MutexName(executable).c_str()));
              WaitForSingleObject(mutex.get(), INFINITE);
              SetEvent(held_.get());
              WaitForSingleObject(release_.get(), INFINITE);
              ReleaseMutex(mutex.get());
          }) {
        WaitForSingleObject(held_.get(), INFINITE);
    }
    ~HeldMutex() {
        SetEvent(release_.get());
        holder_.join();
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

private:
    Vornix::UniqueHandle held_;
    Vornix::UniqueHandle release_;
    std::thread holder_;
};

std::wstring uniqueExecutable() {
    return L"hxlocktest" + std::to_wstring(GetCurrentProcessId());
}

TEST(LogFolderLock, WaitsForTheWritersOfTheSameExecutableWhateverTheCase) {
    const std::wstring executable = uniqueExecutable();
    {
        const HeldMutex writer(executable);
        hxconfig::LogFolderLock lock;
        EXPECT_EQ(static_cast<DWORD>(ERROR_TIMEOUT), lock.acquire(L"HX" + executable.substr(2), 0));
    }
    hxconfig::LogFolderLock lock;
    ASSERT_EQ(0u, lock.acquire(executable, 0));
    // Held now: a writer of another thread waits.
    std::thread([&] {
        const Vornix::UniqueHandle mutex(
            OpenMutexW(SYNCHRONIZE, FALSE, ETWLogging::LogFileLayout::MutexName(executable).c_str()));
        ASSERT_TRUE(mutex);
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(mutex.get(), 0));
    }).join();
}

// The whole write as "log set" and "ini set" make it, refused after the writers' own limit.
TEST(LogFolderLock, AWriteToAnExecutablesLogIniRefusesWhileTheWritersHoldOn) {
    ScratchFolder scratch;
    const std::wstring executable = uniqueExecutable();
    const std::wstring folder = scratch.pathOf(L"Halvex\\HXLOGS\\_no_group\\" + executable);
    ASSERT_EQ(0u, Vornix::createDirectoryTree(folder.c_str()));
    const std::wstring ini = folder + L"\\log.ini";
    const hxconfig::IniValue value{L"Config", L"Severity", 2, L""};
    {
        const HeldMutex writer(executable);
        EXPECT_EQ(hxconfig::exitFailed, hxconfig::writeIniValue(ini, value));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(ini.c_str())) << "nothing written";
    }
    EXPECT_EQ(hxconfig::exitOk, hxconfig::writeIniValue(ini, value));
}

} // namespace
} // namespace LogFolderLockTests
