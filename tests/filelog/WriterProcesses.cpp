/*
 * Launches count writers that share one start event, each with its own ready event. Every writer
 * gets the start event's name, the root, the tickets name, its index and the line count.
 * startTogether waits for each ready event in turn and sets the start event only after all of
 * them. waitForExit collects exit codes in writer order, and every wait is bounded by LIMIT_MS.
 */
#include "WriterProcesses.h"

#include <atomic>

namespace FileLogTests {

namespace {

// Generous: a slow machine must not fail the test, a hung writer must not hang it.
constexpr DWORD LIMIT_MS = 120000;

// The process id plus a counter shared by all calls keeps each name unique: in process 4000 the
// first two names end in -4000-0-start and -4000-1-ready.
std::wstring uniqueName(const wchar_t* what) {
    static std::atomic<unsigned> counter{0};
    return L"pelmora-filelog-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) +
           L"-" + what;
}

std::wstring quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

} // namespace

WriterProcesses::WriterProcesses(const std::wstring& root, const std::wstring& tickets, unsigned count,
                                 unsigned lines, const std::vector<std::wstring>& programs) {
    const std::vector<std::wstring> chosen =
        programs.empty() ? std::vector<std::wstring>{writerExecutable()} : programs;
    const std::wstring startEvent = uniqueName(L"start");
    start_.reset(CreateEventW(nullptr, TRUE, FALSE, startEvent.c_str()));
    for (unsigned writer = 0; writer < count; ++writer) {
        const std::wstring arguments = quoted(startEvent) + L" " + quoted(root) + L" " + quoted(tickets) +
                                       L" " + std::to_wstring(writer) + L" " + std::to_wstring(lines);
        writers_.push_back(
            std::make_unique<WriterProcess>(chosen[writer % chosen.size()], uniqueName(L"ready"), arguments));
    }
}

bool WriterProcesses::startTogether() {
    for (const auto& writer : writers_) {
        if (!writer->waitUntilReady(LIMIT_MS)) {
            return false;
        }
    }
    return start_ && SetEvent(start_.get());
}

std::vector<DWORD> WriterProcesses::waitForExit() const {
    std::vector<DWORD> codes;
    for (const auto& writer : writers_) {
        codes.push_back(writer->waitForExit(LIMIT_MS));
    }
    return codes;
}

} // namespace FileLogTests
