/*
 * Forwards messages from the shared logger's handler interface into the process-wide logger
 * holder. It maps each message type to a log level and drops the message when no holder exists.
 */
#include "Logging/CVornixLogHandler.h"

#include "Logging/CLogger.h"
#include "Logging/CLoggerHolder.h"
#include "Logging/LogCalls.h"
#include "Logging/LogLevels.h"

namespace ETWLogging {

CVornixLogHandler& CVornixLogHandler::Instance() {
    // Built on the first call and destroyed at process exit.
    static CVornixLogHandler instance;
    return instance;
}

CVornixLogHandler::~CVornixLogHandler() {
    CLoggerHolder* holder = CurrentLoggerHolder();
    // Unregisters only if the holder still records this handler, so another registered handler is
    // left in place.
    if (holder != nullptr && holder->registeredHandler == this) {
        Vornix::CLogger::UnregisterHandler(this);
        holder->registeredHandler = nullptr;
    }
}

DWORD CVornixLogHandler::LevelOf(DWORD type) {
    switch (type) {
    case Vornix::LOG_TYPE_NONE:
    case Vornix::LOG_TYPE_INFORMATION:
        return LOG_LEVEL_NORMAL;
    case Vornix::LOG_TYPE_ERROR:
        return LOG_LEVEL_ERROR;
    // Any type not listed, including unknown values, becomes a warning.
    default:
        return LOG_LEVEL_WARNING;
    }
}

void CVornixLogHandler::HandleMessage(DWORD type, const wchar_t* file, const wchar_t* function, int line,
                                      const wchar_t* message) {
    CLoggerHolder* holder = CurrentLoggerHolder();
    if (holder != nullptr) {
        LogDirect(holder, file, function, line, LevelOf(type), message);
    }
}

} // namespace ETWLogging
