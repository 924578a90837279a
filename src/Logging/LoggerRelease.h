#pragma once

#include <memory>

#include "Logging/CLoggingIf.h"

namespace ETWLogging {

// Gives back one reference instead of deleting: a logger ends when its last reference goes,
// whoever holds it, so a caller's own AddRef and Release can never end it under an owner.
struct LoggerRelease {
    void operator()(CLoggingIf* logger) const noexcept { logger->Release(); }
};

// One owned reference to a logger.
using LoggerReference = std::unique_ptr<CLoggingIf, LoggerRelease>;

} // namespace ETWLogging
