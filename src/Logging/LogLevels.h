#pragma once

#include <windows.h>

namespace ETWLogging {

// The levels a log statement passes, lowest first; 6 is a second Information level.
constexpr DWORD LOG_LEVEL_NORMAL = 1;
constexpr DWORD LOG_LEVEL_WARNING = 2;
constexpr DWORD LOG_LEVEL_INFORMATION = 3;
constexpr DWORD LOG_LEVEL_ERROR = 4;
constexpr DWORD LOG_LEVEL_CRITICAL = 5;
constexpr DWORD LOG_LEVEL_INFORMATION2 = 6;

} // namespace ETWLogging
