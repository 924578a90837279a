#pragma once

#include <windows.h>

namespace ETWLogging {

// What every log statement of the system passes to GetLogger.
extern const wchar_t* const defaultApplicationName; // none
extern const wchar_t* const defaultGroup;           // "_no_group"
extern const HMODULE defaultModule;                 // none
extern const wchar_t* const defaultHost;            // "_no_host"
extern const DWORD defaultMechanism;                // LOG_MECHANISM_CONFIGURED

} // namespace ETWLogging
