#pragma once

#include <windows.h>

namespace ETWLogging {

// The framework's own error numbers beside the Windows ones.
constexpr DWORD LOG_ERROR_ALREADY_INITIALIZED = 20001;
constexpr DWORD LOG_ERROR_NOT_INITIALIZED = 20002;

} // namespace ETWLogging
