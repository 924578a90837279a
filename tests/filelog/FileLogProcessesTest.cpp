/*
 * Runs several writer processes that log into one ring of size-limited files, then reads the ring
 * back and checks that no line was lost, duplicated, torn or misordered. configure writes the
 * writers' settings into a log.ini before they start. runWriters starts them together, waits for
 * them and records each one's process id, which readFile needs afterwards, so runWriters must run
 * before readRing. readRing turns each numbered file into its size and parsed lines. The expect
 * helpers then check each line once, tickets without gaps and rising in file order, and rotation
 * only at MaxSize.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LineCounts.h"
#include "LogFileText.h"
#include "ProblemList.h"
#include "SharedTicketCounter.h"
#include "StoredIndex.h"
#include "TaggedMessage.h"
#include "WriterProcess.h"
#include "WriterProcesses.h"
#include "WrittenLine.h"
#include "support/ScratchFolder.h"
#include "utils/CObfuscatedIniReader.h"

namespace {

using namespace FileLogTests;
using Vornix::CObfuscatedIniReader;

// 4 writers of 500 lines each make 2000 writes, so the shared tickets are expected to run from 1
// to 2000.
constexpr unsigned WRITERS = 4;
constexpr unsigned LINES = 500;
// The smallest MaxSize the logger accepts; the writers' lines fill about six such files.
constexpr DWORD MAX_SIZE = 262144;
constexpr int OPTIONS_COMPONENT_PROCESS_THREAD = 0x14;

// size is the file's whole size as LogFileText reports it; lines keeps only the lines that parsed
// and came from a known writer process, in file order.
struct LogFile {
    std::size_t size = 0;
    std::vector<WrittenLine> lines;
};

// The log files by their number.
using Ring = std::map<unsigned, LogFile>;

// The process id keeps concurrently running test executables apart, and the counter gives each
// fixture in this process its own counter name.
std::wstring uniqueTicketsName() {
    static unsigned counter = 0;
    return L"pelmora-filelog-tickets-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++);
}

// ring.at throws when an index in order has no file, so order must name only files that were read.
std::vector<WrittenLine> linesInOrder(const Ring& ring, const std::vector<unsigned>& order) {
    std::vector<WrittenLine> lines;
    for (const unsigned index : order) {
        const auto& file = ring.at(index).lines;
        lines.insert(lines.end(), file.begin(), file.end());
    }
    return lines;
}

// Files in the order they were written hold the writes in the order they were made.
void expectTicketsRiseThroughTheFiles(const Ring& ring, const std::vector<unsigned>& order) {
    ProblemList outOfOrder;
    // Starting at 0 requires the first ticket to be at least 1; the strict comparison also reports
    // a repeated ticket.
    DWORD previous = 0;
    for (const unsigned index : order) {
        for (const WrittenLine& line : ring.at(index).lines) {
            if (line.ticket <= previous) {
                outOfOrder.add("file " + std::to_string(index) + ": write " + std::to_string(line.ticket) +
                               " after write " + std::to_string(previous));
            }
            previous = line.ticket;
        }
    }
    EXPECT_TRUE(outOfOrder.empty()) << "writes out of order, " << outOfOrder.summary();
}

// No write was lost or made twice: the tickets run from `first` to `last`.
void expectTicketsWithoutGaps(const std::vector<WrittenLine>& lines, DWORD first, DWORD last) {
    std::map<DWORD, int> counts;
    for (const WrittenLine& line : lines) {
        ++counts[line.ticket];
    }
    ProblemList wrong;
    for (DWORD ticket = first; ticket <= last; ++ticket) {
        // Looking the ticket up with count first keeps missing tickets from being added to the
        // map, which would spoil the size check below.
        const int count = counts.count(ticket) != 0 ? counts[ticket] : 0;
        if (count != 1) {
            wrong.add("write " + std::to_string(ticket) + " found " + std::to_string(count) + " times");
        }
    }
    // Equal only when no ticket lies outside first..last, given that each one inside was found.
    EXPECT_EQ(std::size_t{last - first + 1}, counts.size()) << "writes from " << first << " to " << last;
    EXPECT_TRUE(wrong.empty()) << wrong.summary();
}

void expectEveryLineOnce(const std::vector<WrittenLine>& lines) {
    LineCounts counts;
    for (const WrittenLine& line : lines) {
        ++counts[{line.writer, line.sequence}];
    }
    const ProblemList wrong = linesNotFoundOnce(counts, WRITERS, LINES);
    EXPECT_TRUE(wrong.empty()) << wrong.summary();
    // linesNotFoundOnce looks only inside the expected writer and sequence ranges; this size check
    // catches pairs outside them.
    EXPECT_EQ(std::size_t{WRITERS} * LINES, counts.size());
}

// A file is left for the next one only once it has reached MaxSize, and it gets a line only
// while it is below it: at most one line beyond.
void expectRotationAtMaxSize(const Ring& ring, unsigned current) {
    for (const auto& [index, file] : ring) {
        ASSERT_FALSE(file.lines.empty()) << "file " << index;
        // Size minus the last line's bytes is the size before that line was added, which must be
        // below MaxSize: a 262200-byte file whose last line is 100 bytes was at 262100 and passes.
        EXPECT_LT(file.size - file.lines.back().bytes, MAX_SIZE) << "file " << index;
        // The current file may still be below MaxSize; every other file must have reached it.
        if (index != current) {
            EXPECT_GE(file.size, MAX_SIZE) << "file " << index;
        }
    }
}

std::optional<unsigned> ringIndexOf(const std::wstring& fileName) {
    // Case is ignored and exactly three digits are taken: "FILELOG_WRITER__NO_HOST007.LOG" gives
    // 7.
    static const std::wregex name(LR"(filelog_writer__no_host(\d{3})\.log)",
                                  std::regex::ECMAScript | std::regex::icase);
    std::wsmatch match;
    if (!std::regex_match(fileName, match, name)) {
        return std::nullopt;
    }
    return static_cast<unsigned>(std::stoul(match[1].str()));
}

class FileLogProcessesTest : public testing::Test {
protected:
    ScratchFolder scratch;
    // Members are initialised in declaration order: folder needs scratch, and tickets needs
    // ticketsName, so these lines must keep their order.
    const std::wstring folder =
        scratch.pathOf(std::wstring(L"Halvex\\HXLOGS\\_no_group\\") + WRITER_BASE_NAME);
    const std::wstring perLogIni = folder + L"\\log.ini";
    const std::wstring ticketsName = uniqueTicketsName();
    SharedTicketCounter tickets{ticketsName};
    std::vector<DWORD> processIds;

    // The writers read these at Init, scrambled as the logger wants them.
    void configure(DWORD maxEntries, const std::wstring& ini = {}) {
        // With no ini given, the settings go into the per-executable log.ini inside the log
        // folder.
        const std::wstring path = ini.empty() ? perLogIni : ini;
        std::filesystem::create_directories(std::filesystem::path(folder));
        CObfuscatedIniReader writer(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
        writer.Load(path);
        // A failed ASSERT here returns only from configure; the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop there.
        ASSERT_TRUE(writer.WriteInt(L"Config", L"MaxSize", static_cast<int>(MAX_SIZE)));
        ASSERT_TRUE(writer.WriteInt(L"Config", L"MaxEntries", static_cast<int>(maxEntries)));
        ASSERT_TRUE(writer.WriteInt(L"Config", L"Options", OPTIONS_COMPONENT_PROCESS_THREAD));
    }

    void runWriters(const std::vector<std::wstring>& programs = {}) {
        ASSERT_TRUE(tickets.valid());
        WriterProcesses writers(scratch.path(), ticketsName, WRITERS, LINES, programs);
        ASSERT_TRUE(writers.startTogether());
        // One zero exit code per writer is expected; the message says a nonzero code carries the
        // first Log error.
        EXPECT_EQ(std::vector<DWORD>(WRITERS, 0), writers.waitForExit()) << "exit codes: first Log error";
        // processIds is indexed by writer number; readFile compares each line's process id with
        // it.
        for (unsigned writer = 0; writer < WRITERS; ++writer) {
            processIds.push_back(writers.processId(writer));
        }
        // Each Log call takes one ticket, so the counter must end at the total number of lines.
        EXPECT_EQ(static_cast<LONG>(WRITERS * LINES), tickets.last()) << "one line formatted per Log call";
    }

    // nullopt when the per-executable log.ini cannot be loaded or holds no LastLogIdx.
    std::optional<int> lastLogIdx() const { return storedLastLogIdx(perLogIni); }

    // Every file must be UTF-16 text with its byte-order mark made of whole lines only.
    Ring readRing() const {
        Ring ring;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
            const std::wstring name = entry.path().filename().wstring();
            const auto index = ringIndexOf(name);
            if (index) {
                ring[*index] = readFile(entry.path().wstring());
            } else {
                // Any name other than log.ini or a numbered log file fails the test.
                EXPECT_EQ(L"log.ini", name) << "nothing else lies beside the log files";
            }
        }
        return ring;
    }

    LogFile readFile(const std::wstring& path) const {
        const LogFileText text(path);
        // An empty problem text means the encoding was as expected.
        EXPECT_EQ("", text.encodingProblem()) << testing::PrintToString(path);
        LogFile file{text.size(), {}};
        ProblemList broken;
        const std::vector<std::wstring> lines = text.lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto line = parseWrittenLine(lines[i]);
            if (!line) {
                // Only the first 160 characters of a broken line are shown to keep the message
                // short.
                broken.add("line " + std::to_string(i) +
                           " is not whole: " + testing::PrintToString(lines[i].substr(0, 160)));
            } else if (line->writer >= WRITERS || processIds[line->writer] != line->processId) {
                broken.add("line " + std::to_string(i) + " of writer " + std::to_string(line->writer) +
                           " from process " + std::to_string(line->processId));
            } else {
                file.lines.push_back(*line);
            }
        }
        EXPECT_TRUE(broken.empty()) << testing::PrintToString(path) << ": " << broken.summary();
        return file;
    }

    // Every line of every writer, once and whole, in files numbered 000 upwards; the last one
    // written is returned.
    unsigned expectEveryLineKeptWithoutWrapping() {
        const Ring ring = readRing();
        EXPECT_GE(ring.size(), 2u) << "the lines must fill more than one file";
        std::vector<unsigned> order;
        // Map keys are unique, so with ring.size() files every index 0..size-1 must be present; a
        // gap or a number beyond returns 0 early.
        for (unsigned index = 0; index < ring.size(); ++index) {
            EXPECT_EQ(1u, ring.count(index)) << "files numbered without a gap from 000";
            if (ring.count(index) == 0) {
                return 0;
            }
            order.push_back(index);
        }
        const std::vector<WrittenLine> lines = linesInOrder(ring, order);
        expectEveryLineOnce(lines);
        expectTicketsWithoutGaps(lines, 1, WRITERS * LINES);
        expectTicketsRiseThroughTheFiles(ring, order);
        // The highest-numbered file is the one written last, the only one allowed to stay below
        // MaxSize.
        expectRotationAtMaxSize(ring, order.empty() ? 0 : order.back());
        return order.empty() ? 0 : order.back();
    }
};

TEST_F(FileLogProcessesTest, FourProcessesWithoutWrappingKeepEveryLineOnceAndWhole) {
    ASSERT_NO_FATAL_FAILURE(configure(100));
    ASSERT_NO_FATAL_FAILURE(runWriters());
    // The index of the last file written must match the LastLogIdx the writers stored.
    EXPECT_EQ(static_cast<int>(expectEveryLineKeptWithoutWrapping()), lastLogIdx());
}

// File names are not case-sensitive, mutex names are: both spellings must take one mutex.
TEST_F(FileLogProcessesTest, OneExecutableUnderTwoLetterCasesKeepsEveryLineOnceAndWhole) {
    ASSERT_NO_FATAL_FAILURE(configure(100));
    // A copy of the writer under an upper-case name, in its own folder, so both spellings run at
    // once.
    const std::wstring upperCase = scratch.makeFolder(L"upper") + L"\\FILELOG_WRITER.exe";
    ASSERT_TRUE(CopyFileW(writerExecutable().c_str(), upperCase.c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(runWriters({writerExecutable(), upperCase}));
    EXPECT_EQ(static_cast<int>(expectEveryLineKeptWithoutWrapping()), lastLogIdx());
}

// A per-executable "log.ini" that cannot keep "LastLogIdx": the settings come from the root
// one, and the writers must go on in the file written last instead of emptying it again.
enum class IniFault { Utf16, Folder, ReadOnly, RandomBytes };

// makeFault spoils the per-executable log.ini after configure has put the settings into the root
// one.
class LogIniFaultTest : public FileLogProcessesTest, public testing::WithParamInterface<IniFault> {
protected:
    void makeFault() {
        std::filesystem::create_directories(std::filesystem::path(folder));
        switch (GetParam()) {
        case IniFault::Utf16: {
            // A byte-order mark and UTF-16 text; wchar_t is two bytes on Windows, hence size() * 2
            // bytes.
            const std::wstring text = L"\xFEFF[Config]\r\nLastLogIdx=0\r\n";
            std::ofstream(std::filesystem::path(perLogIni), std::ios::binary)
                .write(reinterpret_cast<const char*>(text.data()),
                       static_cast<std::streamsize>(text.size() * 2));
            break;
        }
        case IniFault::Folder:
            // A folder where the log.ini file should be.
            std::filesystem::create_directories(std::filesystem::path(perLogIni));
            break;
        case IniFault::ReadOnly: {
            CObfuscatedIniReader ini(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
            ini.Load(perLogIni);
            // LastLogIdx is set to 0 and the file then made read-only, so it can be read but not
            // updated.
            ASSERT_TRUE(ini.WriteInt(L"Config", L"LastLogIdx", 0));
            ASSERT_TRUE(SetFileAttributesW(perLogIni.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        }
        case IniFault::RandomBytes: {
            std::string bytes(4096, '\0');
            // A fixed seed gives the same 4096 bytes in every run; each byte is taken from the
            // state shifted down by 16 bits.
            unsigned state = 12345;
            for (char& byte : bytes) {
                state = state * 1103515245u + 12345u;
                byte = static_cast<char>(state >> 16);
            }
            std::ofstream(std::filesystem::path(perLogIni), std::ios::binary) << bytes;
            break;
        }
        }
    }
};

TEST_P(LogIniFaultTest, FourProcessesKeepEveryLineWhenTheIndexCannotBeStored) {
    // The settings go into the root log.ini two folders above the per-executable one.
    ASSERT_NO_FATAL_FAILURE(configure(100, scratch.pathOf(L"Halvex\\HXLOGS\\log.ini")));
    ASSERT_NO_FATAL_FAILURE(makeFault());
    ASSERT_NO_FATAL_FAILURE(runWriters());
    // The stored index is not compared here because the faulty per-executable log.ini cannot keep
    // it.
    expectEveryLineKeptWithoutWrapping();
}

std::string faultName(const testing::TestParamInfo<IniFault>& info) {
    // Indexed by the enum value, so this order must match the order of IniFault.
    static const char* const names[] = {"Utf16", "Folder", "ReadOnly", "RandomBytes"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Faults, LogIniFaultTest,
                         testing::Values(IniFault::Utf16, IniFault::Folder, IniFault::ReadOnly,
                                         IniFault::RandomBytes),
                         faultName);

TEST_F(FileLogProcessesTest, FourProcessesWrappingKeepWholeLinesAndTheLastFileIndex) {
    // Three files hold far less than the roughly six files of lines, so the writers must wrap the
    // ring and empty older files.
    constexpr unsigned ENTRIES = 3;
    ASSERT_NO_FATAL_FAILURE(configure(ENTRIES));
    ASSERT_NO_FATAL_FAILURE(runWriters());
    const Ring ring = readRing();
    // Exactly files 000, 001 and 002 must exist, no more.
    ASSERT_EQ((std::vector<unsigned>{0, 1, 2}), [&] {
        std::vector<unsigned> indexes;
        for (const auto& file : ring) {
            indexes.push_back(file.first);
        }
        return indexes;
    }());
    const std::optional<int> stored = lastLogIdx();
    ASSERT_TRUE(stored && *stored >= 0 && *stored < static_cast<int>(ENTRIES)) << "LastLogIdx";
    const auto last = static_cast<unsigned>(*stored);
    // Oldest first: the one after the last written, round the ring.
    const std::vector<unsigned> order = {(last + 1) % ENTRIES, (last + 2) % ENTRIES, last};
    expectTicketsRiseThroughTheFiles(ring, order);
    ASSERT_FALSE(ring.at(last).lines.empty());
    // Ticket 2000, the final write, must be the last line of the file LastLogIdx names.
    EXPECT_EQ(WRITERS * LINES, ring.at(last).lines.back().ticket) << "the last write is in file LastLogIdx";

    // Emptying a file drops only the oldest writes: the rest run without a gap to the last.
    const std::vector<WrittenLine> lines = linesInOrder(ring, order);
    ASSERT_FALSE(lines.empty());
    // A first kept ticket above 1 shows that the oldest writes were dropped by emptying a file.
    ASSERT_GT(lines.front().ticket, 1u) << "the writers must wrap the ring";
    expectTicketsWithoutGaps(lines, lines.front().ticket, WRITERS * LINES);
    expectRotationAtMaxSize(ring, last);
}

} // namespace
