#pragma once

#include <windows.h>

namespace ETWLogging {

class CETWLogging;

// Told when the logger's configuration changes: at initialisation and whenever a trace session
// enables or disables the provider. Runs on the trace system's thread while others log.
class LoggingConfigListenerIf {
public:
    virtual void OnConfigurationChange(bool enabled, DWORD level, DWORD flags) = 0;
    virtual ~LoggingConfigListenerIf() = default;
    // The logger it steers, not owned; false when it steers none (this one), when one is attached
    // already, or when none is given.
    virtual bool AttachLogger(CETWLogging* logger) {
        (void)logger;
        return false;
    }
};

} // namespace ETWLogging
