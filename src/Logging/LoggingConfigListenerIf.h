#pragma once

#include <windows.h>

namespace ETWLogging {

// Told when the logger's configuration changes: at initialisation and whenever a trace session
// enables or disables the provider. Runs on the trace system's thread while others log.
class LoggingConfigListenerIf {
public:
    virtual void OnConfigurationChange(bool enabled, DWORD level, DWORD flags) = 0;
    virtual ~LoggingConfigListenerIf() = default;
};

} // namespace ETWLogging
