// Taking back a write of one scrambled value puts back its two entries and nothing else: a
// log writer's index written meanwhile stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

#include "IniEntryBackup.h"
#include "support/ScratchFolder.h"
#include "utils/CObfuscatedIniReader.h"

namespace IniEntryBackupTests {
namespace {

using Vornix::CObfuscatedIniReader;

// Reads the raw bytes, so line ends, spacing and case are compared exactly; a missing file reads
// as an empty string.
std::string bytesOf(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

// This uses ASSERT inside a void helper, so the caller wraps it in ASSERT_NO_FATAL_FAILURE to stop
// the test on failure.
void writeScrambled(const std::wstring& path, const wchar_t* section, const wchar_t* name, int value) {
    CObfuscatedIniReader ini(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    ini.Load(path);
    ASSERT_TRUE(ini.WriteInt(section, name, value));
}

struct BackupCase {
    const char* name;
    // The file before the write; nullptr for none.
    const char* before;
    // The file once the write is taken back, with LastLogIdx 7 written meanwhile; nullptr for none.
    const char* after;
};

void PrintTo(const BackupCase& backupCase, std::ostream* out) {
    *out << backupCase.name;
}

class IniEntryBackupRestore : public testing::TestWithParam<BackupCase> {};

TEST_P(IniEntryBackupRestore, PutsBackOnlyTheValueAndItsHeader) {
    ScratchFolder scratch;
    const std::wstring ini = scratch.pathOf(L"log.ini");
    const bool meanwhile =
        GetParam().after != nullptr && std::string(GetParam().after).find("LastLogIdx") != std::string::npos;
    if (GetParam().before != nullptr) {
        writeBytes(ini, GetParam().before);
    }
    hxconfig::IniEntryBackup backup;
    // The backup must be taken before the write and restored after it; in the cases that have an
    // index, LastLogIdx goes from 3 to 7 between them.
    ASSERT_EQ(0u, backup.take(ini, L"Config", L"Severity"));
    ASSERT_NO_FATAL_FAILURE(writeScrambled(ini, L"Config", L"Severity", 2));
    if (meanwhile) {
        ASSERT_TRUE(WritePrivateProfileStringW(L"Config", L"LastLogIdx", L"7", ini.c_str()));
    }
    ASSERT_EQ(0u, backup.restore());
    if (GetParam().after == nullptr) {
        // In the NoFileBefore case the write created the file, so restore must remove it entirely.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(ini.c_str())) << "the write made the file";
    } else {
        // The whole file must match byte for byte, including the kept case of section and names
        // and the index of 7.
        EXPECT_EQ(GetParam().after, bytesOf(ini));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniEntryBackupRestore,
    testing::Values(BackupCase{"OldTexts", "[Config]\r\n_Severity=H1\r\nSeverity=S1\r\nLastLogIdx=3\r\n",
                               "[Config]\r\n_Severity=H1\r\nSeverity=S1\r\nLastLogIdx=7\r\n"},
                    // Names are not case-sensitive; the old spelling of a value that was there stays.
                    BackupCase{"OtherCase", "[config]\r\n_SEVERITY=H1\r\nseverity=S1\r\nLastLogIdx=3\r\n",
                               "[config]\r\n_SEVERITY=H1\r\nseverity=S1\r\nLastLogIdx=7\r\n"},
                    BackupCase{"NoValueBefore", "[Config]\r\nLastLogIdx=3\r\n",
                               "[Config]\r\nLastLogIdx=7\r\n"},
                    BackupCase{"HeaderOnly", "[Config]\r\n_Severity=H1\r\nLastLogIdx=3\r\n",
                               "[Config]\r\n_Severity=H1\r\nLastLogIdx=7\r\n"},
                    BackupCase{"NoSectionBefore", "[Other]\r\nx=1\r\n", "[Other]\r\nx=1\r\n"},
                    BackupCase{"NoFileBefore", nullptr, nullptr}),
    [](const testing::TestParamInfo<BackupCase>& info) { return info.param.name; });

// With no write between take and restore, the blank line, the comment and the spaces around the
// equals sign must all come back unchanged.
TEST(IniEntryBackup, LeavesAFileThatTheWriteNeverReached) {
    ScratchFolder scratch;
    const std::wstring ini = scratch.pathOf(L"log.ini");
    const std::string before = "[Config]\r\n\r\n; kept as written\r\nSeverity = S1\r\n";
    writeBytes(ini, before);
    hxconfig::IniEntryBackup backup;
    ASSERT_EQ(0u, backup.take(ini, L"Config", L"Severity"));
    ASSERT_EQ(0u, backup.restore());
    EXPECT_EQ(before, bytesOf(ini));
}

} // namespace
} // namespace IniEntryBackupTests
