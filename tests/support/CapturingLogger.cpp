#include "support/CapturingLogger.h"

#include "Logging/CLoggerHolder.h"
#include "Logging/LogDefaults.h"

namespace PelmoraTests {

namespace {
ETWLogging::CLoggerHolder* processHolder() {
    using namespace ETWLogging;
    return GetLogger(defaultApplicationName, defaultGroup, defaultModule, defaultHost, defaultMechanism);
}
} // namespace

CapturingLogger& InstallCapturingLogger() {
    ETWLogging::CLoggerHolder* holder = processHolder();
    auto* logger = new CapturingLogger;
    logger->AddRef();
    holder->logger.reset(logger);
    return *logger;
}

ScopedHolderLogger::ScopedHolderLogger(ETWLogging::CLoggingIf* logger) : saved_(processHolder()->logger.release()) {
    processHolder()->logger.reset(logger);
}

// Neither logger is released: the swap only lends the holder a logger for the scope.
ScopedHolderLogger::~ScopedHolderLogger() {
    processHolder()->logger.release();
    processHolder()->logger.reset(saved_);
}

} // namespace PelmoraTests
