#pragma once

#include <string>

#include <windows.h>

#include "Logging/CLogging.h"
#include "utils/UniqueResource.h"

namespace hxconfig {

// The mutex that every writer of one executable's logs holds while it writes, rotates or
// reads its settings. Holding it keeps a change to that folder's log.ini, where the writers
// keep the number of their current file, from interleaving with theirs.
class LogFolderLock {
public:
    // Waits at most waitMs, as long as a writer would. ERROR_SUCCESS, ERROR_TIMEOUT, or the
    // Windows error that kept the mutex from being made or opened.
    DWORD acquire(const std::wstring& executableBaseName, DWORD waitMs = ETWLogging::CLogging::MUTEX_WAIT_MS);

private:
    Vornix::UniqueHandle mutex_;
    // Declared after the handle: given back before the handle closes.
    Vornix::UniqueMutexOwnership owned_;
};

} // namespace hxconfig
