/*
 * Exercises CLogging, the file logger, with a FolderShell that maps the common application-data
 * folder to a per-test ScratchFolder and a FixedLogLineEnvironment that fixes the time stamp, so
 * every written line can be compared byte for byte. LogPlace derives the log folder from root,
 * group and executable, names ring files by host and a three-digit index, and puts a log.ini
 * beside them. Helpers read files back as UTF-16 and read or write log.ini values. The tests cover
 * Init and Uninit states and defaults, clamping, which ring file a line goes to and when it is
 * emptied, settings from two log.ini files, a mutex held by another process, and faults from links
 * and a full volume prepared by a script.
 */
#include "Logging/CLogging.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FixedLogLineEnvironment.h"
#include "support/ScratchFolder.h"
#include "utils/CObfuscatedIniReader.h"
#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

namespace {

using ETWLogging::CLogging;
using PelmoraTests::FixedLogLineEnvironment;
using Vornix::CObfuscatedIniReader;
using Vornix::UniqueHandle;

// The default and smallest maximum log size, 256 KiB: GetMaxSize reports it after Uninit,
// SetMaxSize(100) raises to it, and the rotation cases treat a file of this size as full.
constexpr DWORD MAX_SIZE = 262144;
// The Win32 ERROR_TIMEOUT value, which a logging call returns when it gives up on a held mutex or
// skips the wait.
constexpr DWORD ERROR_TIMEOUT_GIVEN_UP = 1460;
// Handed to MutexHolder.exe; the held-mutex tests only show anything if the logger's own mutex for
// this executable has this name.
const wchar_t* const MUTEX_NAME = L"logging_tests_CAD0E02E86CD4436B6318C111B9092AC";

// The common application-data folder is a scratch folder, so that tests write nowhere else.
class FolderShell : public Vornix::ShlObjAPI {
public:
    explicit FolderShell(std::wstring folder) : folder(std::move(folder)) {}
    std::wstring folder;
    HRESULT result = S_OK;
    std::vector<DWORD> flagsAsked;

    // Checks that only ProgramData is asked for and records the flags, so a test can see that Init
    // requests KF_FLAG_CREATE.
    HRESULT getKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE, PWSTR* path) override {
        EXPECT_TRUE(IsEqualGUID(id, FOLDERID_ProgramData));
        flagsAsked.push_back(flags);
        // Setting result to a failure code makes every later lookup fail, which Init and
        // GetLogRootFolder must report.
        if (FAILED(result)) {
            return result;
        }
        // The size includes the terminator; the memory comes from CoTaskMemAlloc because
        // SHGetKnownFolderPath callers free the path with CoTaskMemFree.
        const std::size_t bytes = (folder.size() + 1) * sizeof(wchar_t);
        *path = static_cast<PWSTR>(CoTaskMemAlloc(bytes));
        std::memcpy(*path, folder.c_str(), bytes);
        return S_OK;
    }
};

std::string readBytes(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    // Binary mode, so the UTF-16 bytes, CR LF pairs included, come back unchanged.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A file's bytes as UTF-16 text, the byte-order mark included as U+FEFF.
std::wstring readLog(const std::wstring& path) {
    const std::string bytes = readBytes(path);
    // Log files hold whole 2-byte UTF-16 units; an odd size would mean a cut character.
    EXPECT_EQ(0u, bytes.size() % 2) << "odd size";
    // The reinterpretation relies on wchar_t being 2 bytes, as on Windows.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

std::string bytesOf(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::uintmax_t sizeOf(const std::wstring& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file counts as size 0 instead of throwing.
    return error ? 0 : size;
}

void writeFileOfSize(const std::wstring& path, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Fills with x, so tests can tell kept content from appended lines and from a file the logger
    // emptied.
    std::ofstream(std::filesystem::path(path), std::ios::binary) << std::string(size, 'x');
}

std::optional<int> storedIndex(const std::wstring& ini) {
    CObfuscatedIniReader reader(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    int index = 0;
    // Load fails on a missing file and GetInt on a missing key; either gives nullopt, which the
    // rotation cases compare against.
    if (reader.Load(ini) && reader.GetInt(L"Config", L"LastLogIdx", index)) {
        return index;
    }
    return std::nullopt;
}

void storeIni(const std::wstring& ini, const wchar_t* name, int value) {
    std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
    CObfuscatedIniReader writer(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    // Load can fail on a file that does not exist yet; the write still creates it, and
    // SettingsFromLogIniApplyAtInit shows that values stored by earlier calls survive.
    writer.Load(ini);
    ASSERT_TRUE(writer.WriteInt(L"Config", name, value));
}

const std::wstring byteOrderMark = L"\xFEFF";

std::wstring errorLine(const std::wstring& message) {
    // Level 4 lines are labelled Error, and the executable name is cut to 15 characters, so
    // logging_tests.exe appears as logging_tests.e.
    return L"12/31/2024 11:59:07 PM$ -- (Error)$ [logging_tests.e]$ " + message + L"\r\n";
}

std::wstring warningLine(const std::wstring& message) {
    // The label of the logger's own notices, such as the dropped-line count and the oversized
    // log.ini notice.
    return L"12/31/2024 11:59:07 PM$ -- (Warning)$ [logging_tests.e]$ " + message + L"\r\n";
}

// Difference of two GetTickCount64 readings, used as an upper bound on how long calls waited.
ULONGLONG elapsedMsSince(ULONGLONG start) {
    return GetTickCount64() - start;
}

// The log folders and files of one test, below its own scratch folder.
class LogPlace {
public:
    ScratchFolder scratch;
    std::shared_ptr<FolderShell> shell = std::make_shared<FolderShell>(scratch.path());
    std::shared_ptr<FixedLogLineEnvironment> environment = std::make_shared<FixedLogLineEnvironment>();
    // The folder for group _no_group and this executable, below the scratch root.
    std::wstring folder = scratch.pathOf(L"Halvex\\HXLOGS\\_no_group\\logging_tests");
    std::wstring perLogIni = folder + L"\\log.ini";

    std::wstring logFile(int index) const {
        wchar_t number[8];
        // Zero-padded to three digits: index 0 with host _no_host gives
        // logging_tests__no_host000.log, the host joined by an underscore.
        std::swprintf(number, 8, L"%03d", index);
        return folder + L"\\logging_tests__no_host" + number + L".log";
    }
};

class CLoggingTest : public testing::Test, public LogPlace {
protected:
    // Not initialised here, so each test decides how and whether to call Init.
    CLogging logger{shell, environment};

    void init() { ASSERT_EQ(0u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr)); }
    DWORD logError(const wchar_t* message) { return logger.Log(L"dll\\SharedLibrary", L"f", 7, 4, message); }
};

TEST_F(CLoggingTest, TheFirstWriteCreatesEveryFolderAndFile000WithItsByteOrderMark) {
    init();
    EXPECT_TRUE(scratch.entries().empty()) << "Init creates nothing";
    // Init only asks for the root, with KF_FLAG_CREATE; the folders appear at the first write.
    EXPECT_EQ(std::vector<DWORD>{KF_FLAG_CREATE}, shell->flagsAsked);

    EXPECT_EQ(0u, logError(L"LoadLibrary Failed. GLE: 126"));
    // Level 1 is labelled Normal, and a message ending in \n gets no CR LF added.
    EXPECT_EQ(0u, logger.Log(L"f", L"g", 1, 1, L"\n")); // no level test here; its own line end
    const std::vector<std::wstring> created = {
        L"Halvex",
        L"Halvex\\HXLOGS",
        L"Halvex\\HXLOGS\\_no_group",
        L"Halvex\\HXLOGS\\_no_group\\logging_tests",
        L"Halvex\\HXLOGS\\_no_group\\logging_tests\\logging_tests__no_host000.log",
    };
    // entries() lists every folder from the root down, showing that the first write made them all.
    EXPECT_EQ(created, scratch.entries());
    EXPECT_EQ(byteOrderMark + errorLine(L"LoadLibrary Failed. GLE: 126") +
                  L"12/31/2024 11:59:07 PM$ -- (Normal)$ [logging_tests.e]$ \n",
              readLog(logFile(0)));
}

TEST(CLoggingNames, FollowGroupAndHost) {
    const struct {
        const wchar_t* group;
        const wchar_t* host;
        const wchar_t* file;
    } cases[] = {
        {L"_no_group", L"_no_host",
         L"Halvex\\HXLOGS\\_no_group\\logging_tests\\logging_tests__no_host000.log"},
        {nullptr, nullptr, L"Halvex\\HXLOGS\\logging_tests\\logging_tests000.log"},
        {L"g", nullptr, L"Halvex\\HXLOGS\\g\\logging_tests\\logging_tests000.log"},
        {nullptr, L"h", L"Halvex\\HXLOGS\\logging_tests\\logging_tests_h000.log"},
    };
    // A null group drops the group folder, and a null host drops the host part with its
    // underscore, e.g. host h gives logging_tests_h000.log.
    for (const auto& c : cases) {
        LogPlace place;
        CLogging logger(place.shell, place.environment);
        ASSERT_EQ(0u, logger.Init(c.group, nullptr, c.host, nullptr));
        EXPECT_EQ(0u, logger.Log(L"f", L"g", 1, 4, L"m"));
        EXPECT_TRUE(Vornix::fileExists(place.scratch.pathOf(c.file).c_str())) << c.file;
    }
}

TEST_F(CLoggingTest, ComponentIsTheModuleGivenElseTheExecutable) {
    // A module handle makes the line name that module, padded to the same 15 characters:
    // kernel32.dll gets three leading spaces.
    ASSERT_EQ(0u, logger.Init(L"_no_group", GetModuleHandleW(L"kernel32.dll"), L"_no_host", nullptr));
    EXPECT_EQ(0u, logError(L"m"));
    EXPECT_EQ(byteOrderMark + L"12/31/2024 11:59:07 PM$ -- (Error)$ [   kernel32.dll]$ m\r\n",
              readLog(logFile(0)));
}

TEST_F(CLoggingTest, InitAndUninitStates) {
    // 20002 comes back before Init and after Uninit, 20001 from a second Init, and 87 from an
    // empty group or host.
    EXPECT_EQ(20002u, logError(L"before Init"));
    EXPECT_EQ(20002u, logger.Uninit());
    EXPECT_EQ(87u, logger.Init(L"", nullptr, L"_no_host", nullptr));
    EXPECT_EQ(87u, logger.Init(L"_no_group", nullptr, L"", nullptr));
    EXPECT_EQ(20002u, logger.Uninit()) << "a failed Init leaves the logger uninitialised";
    init();
    EXPECT_EQ(20001u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
    EXPECT_EQ(0u, logger.Uninit());
    EXPECT_EQ(20002u, logger.Uninit());
    // A write while uninitialised has no folder to make and must not switch the logger off.
    EXPECT_EQ(20002u, logError(L"after Uninit"));
    EXPECT_TRUE(scratch.entries().empty());
    // Initialising again works, and the first write starts file 000 with its mark.
    init();
    EXPECT_EQ(0u, logError(L"m"));
    EXPECT_EQ(byteOrderMark + errorLine(L"m"), readLog(logFile(0)));
}

TEST_F(CLoggingTest, UninitRestoresTheDefaultsAndAFailedInitToo) {
    init();
    // Uninit undoes every change: 256 KiB, 3 entries, severity 3, switched on.
    logger.SetMaxSize(1048576);
    logger.SetMaxEntries(10);
    logger.SetSeverity(5);
    logger.SetEnabled(false);
    ASSERT_EQ(0u, logger.Uninit());
    EXPECT_EQ(262144u, logger.GetMaxSize());
    EXPECT_EQ(3u, logger.GetMaxEntries());
    EXPECT_EQ(3u, logger.GetSeverity());
    EXPECT_TRUE(logger.IsEnabled());

    logger.SetSeverity(5);
    // A failing root lookup makes Init return 87, still resets the severity from 5 to 3, and
    // leaves the logger uninitialised.
    shell->result = E_FAIL;
    EXPECT_EQ(87u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
    EXPECT_EQ(3u, logger.GetSeverity());
    EXPECT_EQ(20002u, logger.Uninit());
}

// The count belongs to the object's owners, not to its initialisation.
TEST(CLoggingReferences, UninitLeavesTheReferenceCountAlone) {
    LogPlace place;
    auto* logger = new CLogging(place.shell, place.environment);
    // The count starts at 0, so the first AddRef returns 1.
    EXPECT_EQ(1u, logger->AddRef());
    EXPECT_EQ(2u, logger->AddRef());
    ASSERT_EQ(0u, logger->Init(L"_no_group", nullptr, L"_no_host", nullptr));
    ASSERT_EQ(0u, logger->Uninit());
    // Init and Uninit left the count alone, so two AddRefs need two Releases, and logger must not
    // be used after the second.
    EXPECT_EQ(1u, logger->Release());
    EXPECT_EQ(0u, logger->Release()); // destroyed
}

TEST_F(CLoggingTest, SettersClampTheirValues) {
    const struct {
        void (CLogging::*set)(DWORD);
        DWORD (CLogging::*get)();
        DWORD given;
        DWORD stored;
    } cases[] = {
        {&CLogging::SetMaxEntries, &CLogging::GetMaxEntries, 0, 2},
        {&CLogging::SetMaxEntries, &CLogging::GetMaxEntries, 1, 2},
        {&CLogging::SetMaxEntries, &CLogging::GetMaxEntries, 2, 2},
        {&CLogging::SetMaxEntries, &CLogging::GetMaxEntries, 100, 100},
        {&CLogging::SetMaxEntries, &CLogging::GetMaxEntries, 101, 100},
        {&CLogging::SetMaxSize, &CLogging::GetMaxSize, 100, 262144},
        {&CLogging::SetMaxSize, &CLogging::GetMaxSize, 262145, 262145},
        {&CLogging::SetMaxSize, &CLogging::GetMaxSize, 10485760, 10485760},
        {&CLogging::SetMaxSize, &CLogging::GetMaxSize, 0xFFFFFFFF, 10485760},
        {&CLogging::SetSeverity, &CLogging::GetSeverity, 0, 1},
        {&CLogging::SetSeverity, &CLogging::GetSeverity, 4, 4},
        {&CLogging::SetSeverity, &CLogging::GetSeverity, 7, 6},
        {&CLogging::SetSeverity, &CLogging::GetSeverity, 0xFFFFFFFF, 6},
    };
    // Max entries clamp to 2..100, max size to 262144..10485760 bytes and severity to 1..6; each
    // case sets a value and reads it back through the member pointers.
    for (const auto& c : cases) {
        (logger.*c.set)(c.given);
        EXPECT_EQ(c.stored, (logger.*c.get)()) << c.given;
    }
    logger.SetSeverity(3);
    // With severity 3, IsLevelEnabled is false below 3 and true from 3 up.
    EXPECT_FALSE(logger.IsLevelEnabled(2));
    EXPECT_TRUE(logger.IsLevelEnabled(3));
    EXPECT_TRUE(logger.IsLevelEnabled(7)); // passes here; the line itself is refused
}

// Where the next line goes, from the stored index and the files already there (3 entries).
TEST(CLoggingRotation, WhichFileTheNextLineGoesTo) {
    struct File {
        int index;
        std::size_t size;
        int hoursOld = 0; // the ring's order shows in the files' write times
    };
    // A file is full at the maximum size or above. A full current file sends the line to the next
    // index, which is emptied and stored, unless the next file is newer than the full one: then
    // writing goes on there, follows newer files round the ring, and stores nothing. A stored
    // index outside 0..2 restarts at 000 and empties it though it is not full, and after 002 the
    // ring wraps to 000.
    const struct {
        const char* what;
        std::optional<int> stored;
        std::vector<File> existing;
        int written;
        bool emptiedFirst;
        std::optional<int> storedAfter;
    } cases[] = {
        {"nothing yet", std::nullopt, {}, 0, true, std::nullopt},
        {"one byte below the limit", std::nullopt, {{0, MAX_SIZE - 1}}, 0, false, std::nullopt},
        {"exactly the limit", std::nullopt, {{0, MAX_SIZE}}, 1, true, 1},
        {"the stored index", 1, {{0, MAX_SIZE}, {1, 100}}, 1, false, 1},
        {"the next one exists already", 0, {{0, MAX_SIZE, 1}, {1, 100, 2}}, 1, true, 1},
        // A next file newer than the full one is where writing went on: the stored index lags
        // (it could not be stored, or was put back), and emptying would lose the newest lines.
        {"a newer next one, the stored index lagging", 0, {{0, MAX_SIZE, 2}, {1, 100, 1}}, 1, false, 0},
        {"a newer next one, no index stored",
         std::nullopt,
         {{0, MAX_SIZE, 2}, {1, 100, 1}},
         1,
         false,
         std::nullopt},
        {"newer ones followed round the ring",
         0,
         {{0, MAX_SIZE, 3}, {1, MAX_SIZE, 2}, {2, 100, 1}},
         2,
         false,
         0},
        {"wrap from 002 to 000", 2, {{0, MAX_SIZE}, {1, MAX_SIZE}, {2, MAX_SIZE}}, 0, true, 0},
        {"stored index beyond the ring", 7, {{0, 100}, {7, 100}}, 0, true, 0},
        {"negative stored index", -1, {{0, 100}}, 0, true, 0},
        {"over the limit", std::nullopt, {{0, MAX_SIZE + 1}}, 1, true, 1},
    };
    for (const auto& c : cases) {
        LogPlace place;
        if (c.stored) {
            storeIni(place.perLogIni, L"LastLogIdx", *c.stored);
        }
        for (const File& file : c.existing) {
            writeFileOfSize(place.logFile(file.index), file.size);
            const std::filesystem::path path(place.logFile(file.index));
            // Backdates each file by its hoursOld, so fewer hours means newer; files with 0 keep
            // the time they were just written.
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                       std::chrono::hours(file.hoursOld));
        }
        CLogging logger(place.shell, place.environment);
        ASSERT_EQ(0u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
        ASSERT_EQ(0u, logger.Log(L"f", L"g", 1, 4, L"m")) << c.what;

        const std::string content = readBytes(place.logFile(c.written));
        if (c.emptiedFirst) {
            // An emptied file holds only the mark and the new line; none of its x bytes remain.
            EXPECT_EQ(bytesOf(byteOrderMark + errorLine(L"m")), content) << c.what;
        } else {
            const std::string line = bytesOf(errorLine(L"m"));
            // In every appending case the last listed file is the one written, so its x bytes must
            // come right before the line, with no mark added.
            EXPECT_EQ(std::string(c.existing.back().size, 'x') + line, content) << c.what;
        }
        for (const File& file : c.existing) {
            if (file.index != c.written) {
                EXPECT_EQ(file.size, sizeOf(place.logFile(file.index))) << c.what << " " << file.index;
            } else if (!c.emptiedFirst) {
                // The appended file grows by two bytes per character of the line.
                EXPECT_EQ(file.size + errorLine(L"m").size() * 2, sizeOf(place.logFile(file.index)))
                    << c.what;
            }
        }
        // nullopt means that log.ini or its LastLogIdx is absent.
        EXPECT_EQ(c.storedAfter, storedIndex(place.perLogIni)) << c.what;
    }
}

// Only the low 32 bits of this size are below the limit.
TEST(CLoggingRotation, SizesBeyond4GiBCountWhole) {
    LogPlace place;
    writeFileOfSize(place.logFile(0), 0);
    {
        // Opened with share mode 0; the handle closes at the end of this block, before the logger
        // opens the file.
        Vornix::UniqueFileHandle file(CreateFileW(place.logFile(0).c_str(), GENERIC_WRITE, 0, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        // 0x100000064 bytes: the low 32 bits give 0x64, 100 bytes, far below 262144, but the whole
        // size exceeds it, so the line must go to 001 and index 1 must be stored.
        size.QuadPart = 0x100000064LL;
        ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
    }
    CLogging logger(place.shell, place.environment);
    ASSERT_EQ(0u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
    ASSERT_EQ(0u, logger.Log(L"f", L"g", 1, 4, L"m"));
    // File 000 keeps its size untouched.
    EXPECT_EQ(0x100000064u, sizeOf(place.logFile(0)));
    EXPECT_EQ(byteOrderMark + errorLine(L"m"), readLog(place.logFile(1)));
    EXPECT_EQ(1, storedIndex(place.perLogIni));
}

TEST_F(CLoggingTest, SettingsFromLogIniApplyAtInit) {
    // Severity, Options and MaxEntries come from the log.ini beside the log files, MaxSize and
    // Enable from the one directly in HXLOGS.
    storeIni(perLogIni, L"Severity", 1);
    storeIni(perLogIni, L"Options", 0x3C);
    storeIni(perLogIni, L"MaxEntries", 5);
    storeIni(scratch.pathOf(L"Halvex\\HXLOGS\\log.ini"), L"MaxSize", 1048576);
    storeIni(scratch.pathOf(L"Halvex\\HXLOGS\\log.ini"), L"Enable", 0);
    init();
    EXPECT_EQ(1u, logger.GetSeverity());
    EXPECT_EQ(5u, logger.GetMaxEntries());
    EXPECT_EQ(1048576u, logger.GetMaxSize());
    // Enable 0 turns the switch off, yet Log, which checks neither switch nor severity, still
    // writes the level 1 line below.
    EXPECT_FALSE(logger.IsEnabled());

    // With Options 0x3C the line also carries process and thread, the source's base name with its
    // line number, and the function followed by ().
    EXPECT_EQ(0u, logger.Log(L"dll\\SharedLibrary", L"Corvane::SharedLibrary::loadLibrary", 7, 1, L"m"));
    wchar_t processThread[64];
    // The process id is this process's own, padded to five places; the thread id in the expected
    // text is fixed.
    std::swprintf(processThread, 64, L"[PID:%5d TID: 5120]$", static_cast<int>(GetCurrentProcessId()));
    EXPECT_EQ(byteOrderMark + L"12/31/2024 11:59:07 PM$ -- (Normal)$ [logging_tests.e]$ " + processThread +
                  L" [       SharedLibrary:    7]$ [     Corvane::SharedLibrary::loadLibrary()]$ m\r\n",
              readLog(logFile(0)));
}

TEST_F(CLoggingTest, PrintfFormsFollowTheSwitchAndTheSeverity) {
    init();
    // LogF drops level 2 under severity 3, formats %ls, %hs and %lu, and after SetEnabled(false)
    // drops level 4 too.
    logger.LogF(2, L"f", L"g", 1, L"below the severity");
    logger.LogF(4, L"f", L"g", 1, L"%ls %hs %lu", L"wide", "narrow", 5UL);
    logger.SetEnabled(false);
    logger.LogF(4, L"f", L"g", 1, L"switched off");
    logger.LogWarning(L"f", L"g", 1, L"%d", 2); // the per-level forms write regardless
    EXPECT_EQ(byteOrderMark + errorLine(L"wide narrow 5") +
                  L"12/31/2024 11:59:07 PM$ -- (Warning)$ [logging_tests.e]$ 2\r\n",
              readLog(logFile(0)));
}

TEST_F(CLoggingTest, PrintfFormsCutTheMessageTo4159Characters) {
    init();
    const std::wstring longText(5000, L'a');
    // 5000 characters passed through %ls come out as 4159.
    logger.LogError(L"f", L"g", 1, L"%ls", longText.c_str());
    EXPECT_EQ(byteOrderMark + errorLine(std::wstring(4159, L'a')), readLog(logFile(0)));
}

TEST_F(CLoggingTest, RefusedLinesLeaveTheFileAlone) {
    init();
    ASSERT_EQ(0u, logError(L"first"));
    // Empty and null messages and levels 0 and 7 return 87 and write nothing, while the first line
    // shows the file otherwise works.
    EXPECT_EQ(87u, logError(L""));
    EXPECT_EQ(87u, logError(nullptr));
    EXPECT_EQ(87u, logger.Log(L"f", L"g", 1, 0, L"level 0"));
    EXPECT_EQ(87u, logger.Log(L"f", L"g", 1, 7, L"level 7"));
    EXPECT_EQ(byteOrderMark + errorLine(L"first"), readLog(logFile(0)));
}

TEST_F(CLoggingTest, AnUncreatableLogFolderSwitchesTheLoggerOffForGood) {
    const std::wstring blocker = scratch.makeFile(L"Halvex"); // a file where a folder must go
    init();
    // Folder creation fails at the first write: the call returns 87 and the logger switches itself
    // off, so no level is enabled.
    EXPECT_EQ(87u, logError(L"m"));
    EXPECT_FALSE(logger.IsEnabled());
    for (DWORD level = 0; level <= 7; ++level) {
        EXPECT_FALSE(logger.IsLevelEnabled(level)) << level;
    }
    // Removing the obstacle changes nothing: no later write tries again, so nothing is created.
    ASSERT_TRUE(DeleteFileW(blocker.c_str()));
    EXPECT_EQ(87u, logError(L"m")) << "off for good";
    EXPECT_TRUE(scratch.entries().empty());
}

TEST_F(CLoggingTest, GetLogRootFolderCopiesTheCommonApplicationDataFolder) {
    const std::wstring& root = scratch.path();
    // Room for the path and its terminator exactly; the ? filling makes any shortfall visible.
    std::vector<wchar_t> buffer(root.size() + 1, L'?');
    EXPECT_EQ(0u, logger.GetLogRootFolder(buffer.data(), static_cast<DWORD>(buffer.size())));
    EXPECT_EQ(root, buffer.data());
    // One character short: 80 is returned and the copy is cut to fit with its terminator, so a
    // root of n characters yields its first n-1.
    EXPECT_EQ(80u, logger.GetLogRootFolder(buffer.data(), static_cast<DWORD>(root.size())));
    EXPECT_EQ(root.substr(0, root.size() - 1), buffer.data());
    // A null buffer, a size of 0 and a failing root lookup all give 87.
    EXPECT_EQ(87u, logger.GetLogRootFolder(nullptr, 260));
    EXPECT_EQ(87u, logger.GetLogRootFolder(buffer.data(), 0));
    shell->result = E_FAIL;
    EXPECT_EQ(87u, logger.GetLogRootFolder(buffer.data(), static_cast<DWORD>(buffer.size())));
}

// Takes the executable's log mutex in another process and keeps it until told to let go or,
// when asked to abandon it, exits holding it.
class MutexHolderProcess {
public:
    explicit MutexHolderProcess(bool abandon) {
        static std::atomic<int> counter{0};
        // Names built from this process id and a counter differ for every holder, also across test
        // processes running at the same time.
        const std::wstring prefix =
            L"pelmora-mutex-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        const std::wstring heldName = prefix + L"-held";
        const std::wstring releaseName = prefix + L"-release";
        // Manual-reset events, so a signal stays set for every later wait.
        held_.reset(CreateEventW(nullptr, TRUE, FALSE, heldName.c_str()));
        release_.reset(CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // MutexHolder.exe is expected in the folder of the test executable.
        const std::wstring program =
            std::filesystem::path(self).parent_path().wstring() + L"\\MutexHolder.exe";
        // Arguments: the mutex name, the event the holder sets once it holds the mutex, then
        // either the release event's name or abandon.
        std::wstring commandLine = L"\"" + program + L"\" " + MUTEX_NAME + L" " + heldName + L" " +
                                   (abandon ? std::wstring(L"abandon") : releaseName);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        // If the start fails, process_ stays empty and WaitUntilHeld returns false.
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &started)) {
            process_.reset(started.hProcess);
            // Only the process handle is needed, for waiting and the exit code.
            CloseHandle(started.hThread);
        }
    }
    ~MutexHolderProcess() {
        // Signals release first so a waiting holder can end; one still running after 60 s is
        // terminated with exit code 2.
        Release();
        if (process_ && WaitForSingleObject(process_.get(), 60000) != WAIT_OBJECT_0) {
            TerminateProcess(process_.get(), 2);
        }
    }
    MutexHolderProcess(const MutexHolderProcess&) = delete;
    MutexHolderProcess& operator=(const MutexHolderProcess&) = delete;

    bool WaitUntilHeld() const {
        const HANDLE either[] = {held_.get(), process_.get()};
        // Waiting on the process too ends the wait if the holder exits without holding; only index
        // 0, the held event, counts as success.
        return process_ && WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
    }
    void Release() const { SetEvent(release_.get()); }
    DWORD ExitCode() const {
        // Stays STILL_ACTIVE if the process has not ended within 60 s.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process_.get(), 60000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process_.get(), &code);
        }
        return code;
    }

private:
    UniqueHandle held_;
    UniqueHandle release_;
    UniqueHandle process_;
};

// A host must not stall behind another process's mutex: one wait per call at most, then
// lines are counted as dropped without waiting, and the next line written says how many.
TEST_F(CLoggingTest, AHeldMutexCostsOneWaitThenLinesAreDroppedAndCounted) {
    init();
    MutexHolderProcess holder(false);
    ASSERT_TRUE(holder.WaitUntilHeld());
    const ULONGLONG start = GetTickCount64();
    // The first call waits once, under 7.5 s here, gives up with 1460 and counts its line as
    // dropped.
    EXPECT_EQ(ERROR_TIMEOUT_GIVEN_UP, logError(L"dropped"));
    EXPECT_LT(elapsedMsSince(start), 7500u) << "one wait of at most 7 s";
    const ULONGLONG busy = GetTickCount64();
    // Four more calls fail at once: while the log is marked busy, no call waits.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ERROR_TIMEOUT_GIVEN_UP, logError(L"dropped"));
    }
    EXPECT_LT(elapsedMsSince(busy), 2000u) << "no more waiting while the log is busy";
    EXPECT_TRUE(scratch.entries().empty()) << "nothing done without the mutex";
    holder.Release();
    EXPECT_EQ(0u, holder.ExitCode());
    // With the mutex free, the first write starts with a warning counting all five dropped lines,
    // 1 plus 4, followed by the line itself.
    EXPECT_EQ(0u, logError(L"written"));
    EXPECT_EQ(0u, logError(L"again"));
    EXPECT_EQ(byteOrderMark + warningLine(L"5 lines were dropped while the log was busy.") +
                  errorLine(L"written") + errorLine(L"again"),
              readLog(logFile(0)));
}

// Init reads the settings under the mutex; a held one must not leave the process without a
// logger, nor make the first line wait a second time.
TEST_F(CLoggingTest, InitWithTheMutexHeldSucceedsAndReadsTheSettingsAtTheFirstLineWritten) {
    // Severity 1 is stored, to show when the settings are read.
    storeIni(perLogIni, L"Severity", 1);
    MutexHolderProcess holder(false);
    ASSERT_TRUE(holder.WaitUntilHeld());
    const ULONGLONG start = GetTickCount64();
    // Init cannot take the mutex yet returns 0; its wait and the first line's stay under 7.5 s
    // together.
    init();
    EXPECT_EQ(ERROR_TIMEOUT_GIVEN_UP, logError(L"dropped"));
    EXPECT_LT(elapsedMsSince(start), 7500u) << "Init and the first line wait once together";
    EXPECT_FALSE(logger.IsLevelEnabled(1)) << "settings not read yet";
    holder.Release();
    EXPECT_EQ(0u, holder.ExitCode());
    EXPECT_EQ(0u, logError(L"written"));
    EXPECT_TRUE(logger.IsLevelEnabled(1)) << "settings read with the first line written";
    // One line was dropped, so the warning says 1.
    EXPECT_EQ(byteOrderMark + warningLine(L"1 lines were dropped while the log was busy.") +
                  errorLine(L"written"),
              readLog(logFile(0)));
}

TEST_F(CLoggingTest, AnAbandonedMutexCountsAsObtained) {
    init();
    MutexHolderProcess holder(true);
    ASSERT_TRUE(holder.WaitUntilHeld());
    // The holder has exited while holding the mutex, leaving it abandoned, and the logger treats
    // it as obtained.
    EXPECT_EQ(0u, holder.ExitCode());
    EXPECT_EQ(0u, logError(L"written"));
    EXPECT_EQ(byteOrderMark + errorLine(L"written"), readLog(logFile(0)));
    // ... and given back afterwards.
    MutexHolderProcess next(false);
    EXPECT_TRUE(next.WaitUntilHeld());
}

// A file left empty (its mark could not be written on a full disk), or with half a mark, gets
// the mark before its first line.
TEST_F(CLoggingTest, AnEmptyFileGetsItsByteOrderMarkBeforeTheFirstLine) {
    // Sizes 0 and 1; the expected content is the mark and then the line, so a stray single byte
    // does not stay before the mark.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}}) {
        writeFileOfSize(logFile(0), size);
        init();
        EXPECT_EQ(0u, logError(L"m"));
        EXPECT_EQ(byteOrderMark + errorLine(L"m"), readLog(logFile(0))) << size << " bytes before";
        // Uninit lets the next init() succeed; writeFileOfSize recreates file 000 each round.
        ASSERT_EQ(0u, logger.Uninit());
    }
}

// Every line reads the per-executable "log.ini"; one padded far beyond a settings file is not
// read at all, said once, and not written to.
TEST_F(CLoggingTest, AnOversizedLogIniIsNeitherReadNorWrittenAndSaidOnce) {
    storeIni(perLogIni, L"Severity", 1);
    storeIni(perLogIni, L"LastLogIdx", 1);
    {
        // Appending 4000 entries pushes log.ini past the 65536 bytes named in the notice.
        std::ofstream padding(std::filesystem::path(perLogIni), std::ios::binary | std::ios::app);
        padding << "[Padding]\r\n";
        for (int i = 0; i < 4000; ++i) {
            padding << "entry" << i << "=some value that nobody reads\r\n";
        }
    }
    const std::string before = readBytes(perLogIni);
    ASSERT_GT(before.size(), 65536u);
    init();
    EXPECT_FALSE(logger.IsLevelEnabled(1)) << "its Severity is not read";
    // File 000 is full, and since the stored index 1 is not read, the rotation must move on from
    // 000 by itself.
    writeFileOfSize(logFile(0), MAX_SIZE);
    // The notice comes once, before the first line in 001; the second line brings no repeat.
    EXPECT_EQ(0u, logError(L"first"));
    EXPECT_EQ(0u, logError(L"second"));
    const std::wstring notice =
        perLogIni + L" is larger than 65536 bytes and is not read; its values count as absent.";
    EXPECT_EQ(byteOrderMark + warningLine(notice) + errorLine(L"first") + errorLine(L"second"),
              readLog(logFile(1)))
        << "file 000 was full; the stored index 1 is not read";
    EXPECT_EQ(before, readBytes(perLogIni)) << "the rotation stores nothing there";
}

// Set by log_folder_faults.sh, which makes what these cases need on the Unix side.
std::optional<std::wstring> environmentValue(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // 0 means unset; a value that does not fit makes the call return the size it needs, at least
    // MAX_PATH, so both count as absent.
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::wstring(value, length);
}

// Every file below a folder with its bytes.
std::map<std::wstring, std::string> contentsBelow(const std::wstring& folder) {
    std::map<std::wstring, std::string> contents;
    // recursive_directory_iterator throws filesystem_error on a missing folder, which fails the
    // test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(folder))) {
        // Folders map to a marker, so an added or removed folder changes the map too.
        contents[entry.path().wstring()] =
            entry.is_regular_file() ? readBytes(entry.path().wstring()) : "<folder>";
    }
    return contents;
}

TEST(LogFolderFaults, LinksBelowTheRootAreRefusedAndWhatTheyLeadToIsLeftAlone) {
    const std::optional<std::wstring> cases = environmentValue(L"PELMORA_LINK_CASES");
    if (!cases) {
        GTEST_SKIP() << "run by log_folder_faults.sh, which makes the links";
    }
    const struct {
        const wchar_t* name;
        DWORD result;
    } table[] = {
        {L"folder", ERROR_ACCESS_DENIED},   // the executable's folder is a link
        {L"group", ERROR_ACCESS_DENIED},    // the group's folder is a link
        {L"file", ERROR_ACCESS_DENIED},     // the log file is a symbolic link
        {L"hardlink", ERROR_ACCESS_DENIED}, // the log file has a second name elsewhere
        {L"rootlink", ERROR_SUCCESS},       // the root may be redirected
    };
    for (const auto& c : table) {
        // Each case has a root handed to the logger and a target the prepared link leads to; a
        // refused case must fail both lines with ERROR_ACCESS_DENIED and leave the target exactly
        // as it was.
        const std::wstring base = *cases + L"\\" + c.name;
        const std::wstring target = base + L"\\target";
        const auto before = contentsBelow(target);
        CLogging logger(std::make_shared<FolderShell>(base + L"\\root"),
                        std::make_shared<FixedLogLineEnvironment>());
        // Init succeeds in every case; the link is met only when a line is written.
        ASSERT_EQ(0u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
        EXPECT_EQ(c.result, logger.Log(L"f", L"g", 1, 4, L"first"))
            << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(c.result, logger.Log(L"f", L"g", 1, 4, L"second"))
            << testing::PrintToString(std::wstring(c.name));
        if (c.result != ERROR_SUCCESS) {
            EXPECT_EQ(before, contentsBelow(target)) << testing::PrintToString(std::wstring(c.name));
        } else {
            // In the rootlink case both lines land in the log file below the target, so writing
            // went through the redirected root.
            EXPECT_EQ(byteOrderMark + errorLine(L"first") + errorLine(L"second"),
                      readLog(target + L"\\_no_group\\logging_tests\\logging_tests__no_host000.log"));
        }
    }
}

// Fills a volume until nothing more fits; frees it again when it goes.
class VolumeFiller {
public:
    explicit VolumeFiller(std::wstring path) : path_(std::move(path)) {
        const Vornix::UniqueFileHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::string chunk(65536, 'f');
        // Writes 64 KiB at a time until a write falls short, then halves the size down to 1 byte,
        // so the last free bytes are used too; the loop ends when size reaches 0.
        for (DWORD size = 65536; file && size > 0; size /= 2) {
            DWORD written = 0;
            while (WriteFile(file.get(), chunk.data(), size, &written, nullptr) && written == size) {
            }
        }
    }
    // The handle closed when the constructor returned, so deleting the file frees the volume.
    ~VolumeFiller() { DeleteFileW(path_.c_str()); }
    VolumeFiller(const VolumeFiller&) = delete;
    VolumeFiller& operator=(const VolumeFiller&) = delete;

private:
    std::wstring path_;
};

// A full disk must not leave a log file without its mark, nor half a line that the next one
// is glued to.
TEST(LogFolderFaults, AFullVolumeLeavesNoFileWithoutItsMarkAndNoHalfLine) {
    const std::optional<std::wstring> volume = environmentValue(L"PELMORA_FULL_VOLUME");
    if (!volume) {
        const std::optional<std::wstring> reason = environmentValue(L"PELMORA_FULL_VOLUME_SKIP");
        GTEST_SKIP() << (reason ? testing::PrintToString(*reason)
                                : std::string("run by log_folder_faults.sh, which mounts a small volume"));
    }
    const std::wstring file =
        *volume + L"\\Halvex\\HXLOGS\\_no_group\\logging_tests\\logging_tests__no_host000.log";
    CLogging logger(std::make_shared<FolderShell>(*volume), std::make_shared<FixedLogLineEnvironment>());
    ASSERT_EQ(0u, logger.Init(L"_no_group", nullptr, L"_no_host", nullptr));
    // The folders exist before the volume fills, so a full volume affects only the log file and
    // its mark.
    ASSERT_TRUE(std::filesystem::create_directories(std::filesystem::path(file).parent_path()));
    {
        const VolumeFiller filler(*volume + L"\\filler");
        // Nothing fits, so the call fails; what matters is the state it leaves behind.
        EXPECT_NE(0u, logger.Log(L"f", L"g", 1, 4, L"lost before the first line"));
    }
    // With space again, the first line starts with the mark, so no file was left without it.
    EXPECT_EQ(0u, logger.Log(L"f", L"g", 1, 4, L"first"));
    EXPECT_EQ(byteOrderMark + errorLine(L"first"), readLog(file));
    {
        const VolumeFiller filler(*volume + L"\\filler");
        const std::wstring longer(3000, L'z'); // more than what is left of the file's last page
        // The line cannot be written in full, so the call fails.
        EXPECT_NE(0u, logger.Log(L"f", L"g", 1, 4, longer.c_str()));
    }
    EXPECT_EQ(0u, logger.Log(L"f", L"g", 1, 4, L"after"));
    // after follows first directly: the failed long line left no part of itself in the file.
    EXPECT_EQ(byteOrderMark + errorLine(L"first") + errorLine(L"after"), readLog(file));
}

} // namespace
