/*
 * Tests the single log line that a PerfTimer writes. A capturing logger is installed for each
 * test, and a scope holding a timer must yield exactly one NORMAL entry from PerfTimer::stop. Its
 * text must hold five bar-separated fields: a fixed tag, the name, the start and stop in
 * nanoseconds, and their difference. The start and stop are bounded by performance-counter
 * readings taken around the scope. Further tests require one entry however the scope ends, the
 * entry already present when a catch handler runs, and no entry when NORMAL was disabled at the
 * first stop.
 */
#include "performance/PerfTimer.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logging/LogLevels.h"
#include "support/CapturingLogger.h"

namespace {

using Corvane::internal::PerfTimer;
using PelmoraTests::CapturingLogger;
using PelmoraTests::LogEntry;

// Exact, independent of the timer's own arithmetic: whole seconds and the rest apart, so that no
// product overflows (and no 128-bit type is needed, which 32-bit targets lack).
long long counterNanoseconds() {
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    // For example, frequency 10,000,000 and counter 25,000,003 give seconds 2 and rest 5,000,003.
    // The result is 2,000,000,000 + 500,000,300 = 2,500,000,300. Because rest is below frequency,
    // rest * 1e9 stays within range.
    const long long seconds = counter.QuadPart / frequency.QuadPart;
    const long long rest = counter.QuadPart % frequency.QuadPart;
    return seconds * 1000000000 + rest * 1000000000 / frequency.QuadPart;
}

std::vector<std::wstring> splitFields(const std::wstring& text) {
    std::vector<std::wstring> fields;
    std::size_t begin = 0;
    // A text without bars yields one field, and adjacent bars yield an empty field; for example,
    // "T|n|1|2|1" gives five fields.
    for (std::size_t bar = text.find(L'|'); bar != std::wstring::npos; bar = text.find(L'|', begin)) {
        fields.push_back(text.substr(begin, bar - begin));
        begin = bar + 1;
    }
    fields.push_back(text.substr(begin));
    return fields;
}

long long parseWholeNumber(const std::wstring& field) {
    std::size_t used = 0;
    // The check on used rejects trailing text such as "12ms"; text without digits makes stoll
    // throw, which fails the test.
    const long long value = std::stoll(field, &used);
    EXPECT_EQ(field.size(), used) << "not a number: " << testing::PrintToString(field);
    return value;
}

class PerfTimerRecord : public testing::Test {
protected:
    // The member initialiser runs for each test object, so every test installs a fresh logger into
    // the holder.
    CapturingLogger& log = PelmoraTests::InstallCapturingLogger();
};

TEST_F(PerfTimerRecord, CarriesTheNameAndConsistentTimesInNanoseconds) {
    // The name is an argument of the format, never part of it; an empty one leaves its field empty.
    for (const std::wstring name : {L"MessageBusLib::MessageBusLib", L"100% %ls", L""}) {
        log.clear();
        // The bounds hold only if the timer reads this same counter in the same unit.
        const long long before = counterNanoseconds();
        { PerfTimer timer(name); }
        const long long after = counterNanoseconds();

        const auto entries = log.entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(ETWLogging::LOG_LEVEL_NORMAL, entries[0].level);
        EXPECT_EQ(L"performance\\PerfTimer", entries[0].file);
        EXPECT_EQ(L"Corvane::internal::PerfTimer::stop", entries[0].function);

        const auto fields = splitFields(entries[0].text);
        ASSERT_EQ(5u, fields.size()) << testing::PrintToString(entries[0].text);
        EXPECT_EQ(L"Q4VXPerfTimer", fields[0]);
        EXPECT_EQ(name, fields[1]);
        const long long start = parseWholeNumber(fields[2]);
        const long long stop = parseWholeNumber(fields[3]);
        EXPECT_LE(before, start);
        EXPECT_LE(start, stop);
        EXPECT_LE(stop, after);
        // The duration field must equal stop minus start exactly, with no separate rounding.
        EXPECT_EQ(stop - start, parseWholeNumber(fields[4]));
    }
}

TEST_F(PerfTimerRecord, IsWrittenOncePerScopeHoweverTheScopeEnds) {
    struct Case {
        const char* scope;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"left normally", [] { PerfTimer timer(L"t"); }},
        {"stopped, then destroyed",
         [] {
             PerfTimer timer(L"t");
             timer.stop();
         }},
        {"stopped twice",
         [] {
             PerfTimer timer(L"t");
             timer.stop();
             // The second stop must not add a line, and the destructor after it must not add one
             // either.
             timer.stop();
         }},
        {"left by an exception",
         [] {
             // The throw leaves the scope by unwinding, which runs the timer's destructor.
             try {
                 PerfTimer timer(L"t");
                 throw std::runtime_error("construction failed");
             } catch (const std::runtime_error&) {
             }
         }},
    };
    for (const auto& scope : cases) {
        log.clear();
        scope.run();
        EXPECT_EQ(1u, log.entries().size()) << scope.scope;
    }
}

TEST_F(PerfTimerRecord, IsInTheLogBeforeTheExceptionThatLeftTheScopeIsCaught) {
    try {
        PerfTimer timer(L"MessageBusLib::MessageBusLib");
        throw std::runtime_error("construction failed");
    } catch (const std::runtime_error&) {
        // Unwinding finishes before the handler is entered, so the entry must already be in the
        // log here.
        ASSERT_EQ(1u, log.entries().size());
        // rfind with position 0 returns 0 only when the text starts with the prefix.
        EXPECT_EQ(0u, log.entries()[0].text.rfind(L"Q4VXPerfTimer|MessageBusLib::MessageBusLib|", 0));
    }
}

// The first stop counts as the stop even when nothing could be written.
TEST_F(PerfTimerRecord, IsNeverWrittenForATimerStoppedWhileNormalWasDisabled) {
    {
        PerfTimer timer(L"t");
        // This clears only the NORMAL bit, so IsLevelEnabled refuses that level at the first stop.
        // The later stop and the destructor, run with every bit set, must still write nothing.
        log.enabledLevelsMask = ~(1u << ETWLogging::LOG_LEVEL_NORMAL);
        timer.stop();
        log.enabledLevelsMask = 0xFFFFFFFF;
        timer.stop();
    }
    EXPECT_TRUE(log.entries().empty());
}

} // namespace
