#pragma once

#include <windows.h>

namespace ETWLogging {

// Mechanism argument of the builder: 1 asks for log files whatever is configured.
constexpr DWORD LOG_MECHANISM_CONFIGURED = 0;
constexpr DWORD LOG_MECHANISM_FILE = 1;

} // namespace ETWLogging
