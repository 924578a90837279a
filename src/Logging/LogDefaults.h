#pragma once

#include <windows.h>

#include "Logging/LogMechanisms.h"

namespace ETWLogging {

// What every log statement of the system passes to GetLogger.
inline constexpr const wchar_t* defaultApplicationName = nullptr;
inline constexpr const wchar_t* defaultGroup = L"_no_group";
inline constexpr HMODULE defaultModule = nullptr;
inline constexpr const wchar_t* defaultHost = L"_no_host";
inline constexpr DWORD defaultMechanism = LOG_MECHANISM_CONFIGURED;

} // namespace ETWLogging
