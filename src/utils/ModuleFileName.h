#pragma once

#include <string>

#include <windows.h>

namespace Vornix {

// The full file name of a loaded module (null: the process's executable), however long: a path
// longer than MAX_PATH is read whole, never cut. ERROR_SUCCESS, the error of GetModuleFileNameW,
// ERROR_INSUFFICIENT_BUFFER (122) beyond the longest path Windows knows, or ERROR_OUTOFMEMORY (14);
// `path` is untouched on failure.
DWORD moduleFileName(HMODULE module, std::wstring& path) noexcept;

} // namespace Vornix
