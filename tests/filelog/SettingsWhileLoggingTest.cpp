// hxconfig changing a setting, again and again, in the log.ini where the writers of the same
// executable keep the index of their current file, while they log: no line may go.
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LineCounts.h"
#include "LogFileText.h"
#include "Logging/LogFileLayout.h"
#include "ProblemList.h"
#include "SharedTicketCounter.h"
#include "StoredIndex.h"
#include "TaggedMessage.h"
#include "WriterProcesses.h"
#include "WrittenLine.h"
#include "support/ScratchFolder.h"
#include "support/ToolProcess.h"
#include "utils/CObfuscatedIniReader.h"

// Named: the files of a test executable are compiled together.
namespace SettingsWhileLoggingTests {
namespace {

using namespace FileLogTests;
using ETWLogging::LogFileLayout;
using Vornix::CObfuscatedIniReader;

constexpr unsigned WRITERS = 6;
constexpr unsigned LINES = 1000;
// The largest ring of the smallest files: the lines fill about twenty, so nothing wraps and
// every line must stay.
constexpr int RING_FILES = 100;
constexpr int MAX_SIZE = 262144;
constexpr int OPTIONS_COMPONENT_PROCESS_THREAD = 0x14;
constexpr int SEVERITY_EVERY_LEVEL = 0;
constexpr int SEVERITY_NORMAL_AND_UP = 1;
constexpr int ENABLED = 1;

struct SettingCommand {
    const char* name;
    // "log set" finds the log folder below the machine's own application-data folder.
    bool machineProgramData;
    std::wstring (*arguments)(const std::wstring& perLogIni, int severity);
};

void PrintTo(const SettingCommand& command, std::ostream* out) {
    *out << command.name;
}

std::wstring quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// A value that changes from run to run, so that every run really writes; the writers read
// their settings only when they start, and pass their lines at either value.
const SettingCommand settingCommands[] = {
    {"LogSet", true,
     [](const std::wstring&, int severity) {
         return L"log set Severity " + std::to_wstring(severity) + L" --exe " + WRITER_BASE_NAME;
     }},
    {"IniSet", false,
     [](const std::wstring& perLogIni, int severity) {
         return L"ini set " + quoted(perLogIni) + L" Config Severity int " + std::to_wstring(severity);
     }},
};

std::wstring hxconfigProgram() {
    return PelmoraTests::testExecutableFolder() + L"..\\tools\\hxconfig\\hxconfig.exe";
}

std::wstring machineProgramData() {
    std::wstring folder;
    EXPECT_EQ(0u, LogFileLayout::ProgramDataFolder(folder));
    return folder;
}

std::optional<unsigned> ringIndexOf(const std::wstring& fileName) {
    static const std::wregex name(LR"(filelog_writer__no_host(\d{3})\.log)");
    std::wsmatch match;
    if (!std::regex_match(fileName, match, name)) {
        return std::nullopt;
    }
    return static_cast<unsigned>(std::stoul(match[1].str()));
}

struct ToolRuns {
    unsigned count = 0;
    ProblemList failures;
};

// At least once, and on until the writers are done.
ToolRuns runUntilDone(const SettingCommand& command, const std::wstring& perLogIni,
                      const std::atomic<bool>& done) {
    ToolRuns runs;
    do {
        const int severity = runs.count % 2 == 0 ? SEVERITY_NORMAL_AND_UP : SEVERITY_EVERY_LEVEL;
        const DWORD status =
            PelmoraTests::runProgram(hxconfigProgram(), command.arguments(perLogIni, severity));
        ++runs.count;
        if (status != 0) {
            runs.failures.add("run " + std::to_string(runs.count) + " exit status " + std::to_string(status));
        }
    } while (!done);
    return runs;
}

class SettingsWhileLogging : public testing::TestWithParam<SettingCommand> {
protected:
    ScratchFolder scratch;
    const std::wstring programData = GetParam().machineProgramData ? machineProgramData() : scratch.path();
    const LogFileLayout layout{LogFileLayout::RootBelow(programData), L"_no_group", WRITER_BASE_NAME,
                               L"_no_host"};
    const std::wstring perLogIni = layout.PerExecutableIniPath();
    const std::wstring ticketsName =
        L"pelmora-settings-while-logging-" + std::to_wstring(GetCurrentProcessId());
    SharedTicketCounter tickets{ticketsName};

    void SetUp() override { removeLogFolder(); }
    void TearDown() override { removeLogFolder(); }

    void removeLogFolder() const {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(layout.LogFolder()), ignored);
    }

    void configure() const {
        std::filesystem::create_directories(std::filesystem::path(layout.LogFolder()));
        CObfuscatedIniReader ini(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
        ini.Load(perLogIni);
        // Each one of the executable's own, so that the root log.ini does not count.
        ASSERT_TRUE(ini.WriteInt(L"Config", L"Enable", ENABLED));
        ASSERT_TRUE(ini.WriteInt(L"Config", L"MaxSize", MAX_SIZE));
        ASSERT_TRUE(ini.WriteInt(L"Config", L"MaxEntries", RING_FILES));
        ASSERT_TRUE(ini.WriteInt(L"Config", L"Severity", SEVERITY_EVERY_LEVEL));
        ASSERT_TRUE(ini.WriteInt(L"Config", L"Options", OPTIONS_COMPONENT_PROCESS_THREAD));
    }

    std::optional<int> lastLogIdx() const { return storedLastLogIdx(perLogIni); }

    // Every whole line of the ring by writer and sequence; how often it was found.
    LineCounts countLines(unsigned& lastFile) const {
        LineCounts counts;
        ProblemList broken;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(layout.LogFolder()))) {
            const auto index = ringIndexOf(entry.path().filename().wstring());
            if (!index) {
                continue;
            }
            lastFile = std::max(lastFile, *index);
            for (const std::wstring& text : LogFileText(entry.path().wstring()).lines()) {
                const auto line = parseWrittenLine(text);
                if (line) {
                    ++counts[{line->writer, line->sequence}];
                } else {
                    broken.add("file " + std::to_string(*index) + ": a line that is not whole");
                }
            }
        }
        EXPECT_TRUE(broken.empty()) << broken.summary();
        return counts;
    }
};

TEST_P(SettingsWhileLogging, KeepsEveryLineOfTheRingAndItsLastIndex) {
    ASSERT_NO_FATAL_FAILURE(configure());
    ASSERT_TRUE(tickets.valid());
    WriterProcesses writers(programData, ticketsName, WRITERS, LINES);
    ASSERT_TRUE(writers.startTogether());
    std::atomic<bool> done{false};
    ToolRuns runs;
    std::thread tool([&] { runs = runUntilDone(GetParam(), perLogIni, done); });
    const std::vector<DWORD> exitCodes = writers.waitForExit();
    done = true;
    tool.join();
    EXPECT_EQ(std::vector<DWORD>(WRITERS, 0), exitCodes) << "exit codes: first Log error";
    EXPECT_TRUE(runs.failures.empty()) << "hxconfig, " << runs.failures.summary();

    unsigned lastFile = 0;
    const auto counts = countLines(lastFile);
    const ProblemList wrong = linesNotFoundOnce(counts, WRITERS, LINES);
    EXPECT_TRUE(wrong.empty()) << wrong.summary() << "\n(hxconfig ran " << runs.count << " times)";
    EXPECT_EQ(static_cast<int>(lastFile), lastLogIdx()) << "LastLogIdx names the file written last";
}

INSTANTIATE_TEST_SUITE_P(Commands, SettingsWhileLogging, testing::ValuesIn(settingCommands),
                         [](const testing::TestParamInfo<SettingCommand>& info) { return info.param.name; });

} // namespace
} // namespace SettingsWhileLoggingTests
