#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace hxconfig {

// log mechanism file|trace|show [--view 64|32|both]: the scrambled "Logging Mechanism" that
// makes the product write log files (1) or trace events (anything else), in each view.
int runLogMechanismCommand(const std::wstring& word, const std::optional<std::wstring>& viewWord);

// The "Logging Mechanism" of the view as the logger builder reads it (0 when there is none).
DWORD loggingMechanismValueIn(REGSAM viewFlag);

// "file" or "trace": what the servers that read the view write.
std::wstring loggingMechanismIn(REGSAM viewFlag);

} // namespace hxconfig
