#include "messagebus/BusLibraryCall.h"

#include "Logging/LogCalls.h"
#include "Logging/LogLevels.h"

namespace Corvane {

void logBusLibraryException(const wchar_t* source, const wchar_t* function, const char* what) noexcept {
    if (what != nullptr) {
        HXLOG(ETWLogging::LOG_LEVEL_ERROR, source, function,
              L"Call into the message bus library failed. Caught exception - what: %hs.", what);
    } else {
        HXLOG(ETWLogging::LOG_LEVEL_ERROR, source, function,
              L"Call into the message bus library failed. Caught unexpected exception.");
    }
}

} // namespace Corvane
