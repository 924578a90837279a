/*
 * Checks how LogFileLayout derives the log folder, the per-executable and root log.ini paths, each
 * numbered file of the log ring, the root folder and the cross-process mutex name. The path cases
 * build a layout from a fixed root, a group, the executable name and a host, then compare the
 * folder and file names it produces. The root test compares against the machine's ProgramData
 * folder, and the mutex test feeds several spellings of one name.
 */
#include "Logging/LogFileLayout.h"

#include <string>

#include <gtest/gtest.h>

#include <shlobj.h>

#include "utils/UniqueResource.h"

namespace {

using ETWLogging::LogFileLayout;

const std::wstring root = L"C:\\Data\\Halvex\\HXLOGS\\";

TEST(LogFileLayout, NamesTheFolderTheSettingsAndEachFileOfTheRing) {
    const struct {
        const wchar_t* group;
        const wchar_t* host;
        unsigned index;
        const wchar_t* folder;
        const wchar_t* file;
    } cases[] = {
        // As every caller of the system names its logs: two underscores before the index.
        {L"_no_group", L"_no_host", 1, L"C:\\Data\\Halvex\\HXLOGS\\_no_group\\dllhost",
         L"C:\\Data\\Halvex\\HXLOGS\\_no_group\\dllhost\\dllhost__no_host001.log"},
        {L"_no_group", L"_no_host", 0, L"C:\\Data\\Halvex\\HXLOGS\\_no_group\\dllhost",
         L"C:\\Data\\Halvex\\HXLOGS\\_no_group\\dllhost\\dllhost__no_host000.log"},
        {L"g", L"h", 42, L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost", L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost\\dllhost_h042.log"},
        {L"g", L"h", 1000, L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost",
         L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost\\dllhost_h1000.log"},
        {nullptr, L"h", 7, L"C:\\Data\\Halvex\\HXLOGS\\dllhost", L"C:\\Data\\Halvex\\HXLOGS\\dllhost\\dllhost_h007.log"},
        {L"g", nullptr, 99, L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost", L"C:\\Data\\Halvex\\HXLOGS\\g\\dllhost\\dllhost099.log"},
    };
    // The index is padded to three digits and left as is beyond that: 1 gives 001, 42 gives 042,
    // 1000 gives 1000. A null group drops the group folder. A null host drops both the host and
    // the underscore before it.
    for (const auto& c : cases) {
        const LogFileLayout layout(root, c.group, L"dllhost", c.host);
        EXPECT_EQ(c.folder, layout.LogFolder()) << c.file;
        EXPECT_EQ(std::wstring(c.folder) + L"\\log.ini", layout.PerExecutableIniPath()) << c.file;
        EXPECT_EQ(c.file, layout.LogFilePath(c.index));
    }
}

TEST(LogFileLayout, RootFolderLiesBelowTheCommonApplicationDataFolder) {
    Vornix::UniqueCoTaskMemString programData;
    // The expected root is the shell's ProgramData folder plus Halvex\HXLOGS\. RootFolder returns
    // 0 and replaces the string it is given.
    ASSERT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, programData.put()));
    std::wstring folder = L"untouched";
    ASSERT_EQ(0u, LogFileLayout::RootFolder(folder));
    EXPECT_EQ(std::wstring(programData.get()) + L"\\Halvex\\HXLOGS\\", folder);
    EXPECT_EQ(L"C:\\ProgramData\\Halvex\\HXLOGS\\", folder); // what Wine's machines answer
    // RootIniPath appends log.ini to the root folder as it is passed in.
    EXPECT_EQ(L"C:\\ProgramData\\Halvex\\HXLOGS\\log.ini", LogFileLayout::RootIniPath(folder));
}

// One mutex for every spelling of one executable's name, since they all write the same files;
// the usual lower-case names keep the name they always had.
TEST(LogFileLayout, MutexNameIsTheSameForEverySpellingOfTheExecutable) {
    const struct {
        const wchar_t* baseName;
        const wchar_t* mutex;
    } cases[] = {
        {L"dllhost", L"dllhost_CAD0E02E86CD4436B6318C111B9092AC"},
        {L"hxreport", L"hxreport_CAD0E02E86CD4436B6318C111B9092AC"},
        {L"HXREPORT", L"hxreport_CAD0E02E86CD4436B6318C111B9092AC"},
        {L"HxReport", L"hxreport_CAD0E02E86CD4436B6318C111B9092AC"},
        {L"\u00C4PP", L"\u00E4pp_CAD0E02E86CD4436B6318C111B9092AC"},
        {L"", L"_CAD0E02E86CD4436B6318C111B9092AC"},
    };
    // Names are lower-cased, also beyond ASCII (Ä becomes ä), and then get one fixed suffix after
    // an underscore. An empty name yields the underscore and suffix alone.
    for (const auto& c : cases) {
        EXPECT_EQ(c.mutex, LogFileLayout::MutexName(c.baseName)) << testing::PrintToString(std::wstring(c.baseName));
    }
}

} // namespace
