// hxreport: the product's client command line. It reports an event to Pelmora.dll through COM
// and prints the HRESULT; with --record it only previews the analytics record instead.

#include <cstdio>
#include <exception>
#include <new>

#include "ComReport.h"
#include "CommandLine.h"
#include "ConsoleText.h"
#include "EventSource.h"
#include "NoRecordReason.h"
#include "OwnVersion.h"
#include "UsageMistake.h"
#include "analytics/AnalyticsRecordBuilder.h"

namespace {
// The success codes are all 0. The others tell a caller whether the event was not reported, no
// record was built, the command line was wrong, or something failed inside the tool.
constexpr int exitRecord = 0;
constexpr int exitVersion = 0;
constexpr int exitHelp = 0;
constexpr int exitNotReported = 1;
constexpr int exitNoRecord = 2;
// 64 and 70 match the sysexits values for a usage error and an internal software error.
constexpr int exitUsage = 64;
constexpr int exitFailure = 70;

void fail(const std::wstring& reason) {
    hxtools::writeLine(stderr, L"hxreport: " + reason);
}

// A failed read exits with exitNoRecord here but with exitNotReported in report, so each mode
// keeps its own code.
int previewRecord(const hxreport::EventText& event) {
    if (!event.ok) {
        fail(event.error);
        return exitNoRecord;
    }
    std::wstring record;
    // Only a pointer is passed, so any text after an embedded NUL is not previewed.
    const auto result = Corvane::Analytics::tryBuildAnalyticsRecord(event.text.c_str(), record);
    if (!result.ok()) {
        fail(L"no record: " + hxreport::noRecordReason(result));
        return exitNoRecord;
    }
    hxtools::writeLine(stdout, record);
    return exitRecord;
}

int report(const hxreport::Options& options, const hxreport::EventText& event) {
    if (!event.ok) {
        fail(event.error);
        return exitNotReported;
    }
    return options.underLoad ? hxreport::reportUnderLoad(options, event.text)
                             : hxreport::reportOnce(options, event.text);
}

int run(int argc, wchar_t** argv) {
    const auto parsed = hxreport::parseCommandLine(argc, argv);
    // Help is checked first, before the check for a missing options value.
    if (parsed.help) {
        std::fputs(hxreport::usageText, stdout);
        return exitHelp;
    }
    const auto& options = parsed.options;
    if (!options) {
        hxtools::writeLine(stderr, hxtools::usageMistakeLine(L"hxreport", parsed.mistake));
        return exitUsage;
    }
    if (options->version) {
        // A failure to print the version counts as an internal failure, not a usage error.
        return hxtools::printOwnVersion(L"hxreport") ? exitVersion : exitFailure;
    }
    // The event is read the same way for --record and for reporting, so both modes accept the same
    // sources.
    const hxreport::EventText event = hxreport::readEventText(*options);
    return options->record ? previewRecord(event) : report(*options, event);
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("hxreport: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hxreport: %s\n", error.what());
    }
    return exitFailure;
}
