// Times one message through an enabled trace provider — LogExF formats it, fills the record,
// lays out the payload and hands the event to the trace system, here a stand-in that only
// counts — against its floor: formatting the same line with the same arguments into a buffer
// of the same 2080 characters, the way the provider formats. Prints both and the ratio.

#include <cstdarg>
#include <cstdio>
#include <memory>

#include <windows.h>

#include "CountingTraceApi.h"
#include "InterleavedBatches.h"
#include "Logging/CETWLogging.h"
#include "Logging/LogFormat.h"
#include "Logging/LogLevels.h"
#include "Logging/LogMessageLimits.h"

namespace {

using namespace PelmoraBench;
using ETWLogging::CETWLogging;

constexpr int ROUNDS = 20;
constexpr int CALLS = 2000;
constexpr DWORD LEVEL = ETWLogging::LOG_LEVEL_ERROR;
const wchar_t* const SOURCE = L"dll\\SharedLibrary";
const wchar_t* const FUNCTION = L"Corvane::SharedLibrary::loadLibrary";
const wchar_t* const FORMAT = L"LoadLibrary Failed. GLE: %lu";
const unsigned long LAST_ERROR = 126;

// The formatting step alone; the first character is returned so that it cannot be left out.
wchar_t formatLine(const wchar_t* format, ...) {
    wchar_t line[ETWLogging::LOG_BUFFER_CHARS];
    va_list args;
    va_start(args, format);
    ETWLogging::FormatBounded(line, ETWLogging::LOG_BUFFER_CHARS, format, args);
    va_end(args);
    return line[0];
}

} // namespace

int main() {
    auto api = std::make_shared<CountingTraceApi>(static_cast<UCHAR>(LEVEL));
    CETWLogging logger(api);
    if (logger.InitEx(nullptr, L"_no_group", nullptr, L"_no_host", nullptr) != ERROR_SUCCESS ||
        logger.Prepare() != ERROR_SUCCESS || api->EnableSession() != ERROR_SUCCESS) {
        std::printf("the provider could not be registered and enabled\n");
        return 1;
    }
    auto formatted = [] { return formatLine(FORMAT, LAST_ERROR) == L'L'; };
    auto logged = [&] {
        return logger.LogExF(LEVEL, SOURCE, FUNCTION, 7, FORMAT, LAST_ERROR) == ERROR_SUCCESS;
    };

    const PairedTimes best = bestOfInterleavedBatches(formatted, logged, ROUNDS, CALLS);
    const long long calls = static_cast<long long>(ROUNDS) * CALLS;
    if (api->events != calls) {
        std::printf("the trace system got %lld events for %lld messages\n", api->events, calls);
        return 1;
    }
    std::printf("floor (format into 2080 characters): %9.3f us\n", best.baseline);
    std::printf("LogExF to an enabled session:        %9.3f us\n", best.measured);
    std::printf("ratio LogExF/floor: %.2f (target <= 2.0: %s)\n", best.measured / best.baseline,
                best.measured / best.baseline <= 2.0 ? "met" : "NOT met");
    logger.Uninit();
    return 0;
}
