#include "LogFolderLock.h"

#include "Logging/LogFileLayout.h"

namespace hxconfig {

DWORD LogFolderLock::acquire(const std::wstring& executableBaseName, DWORD waitMs) {
    owned_.reset();
    const std::wstring name = ETWLogging::LogFileLayout::MutexName(executableBaseName);
    mutex_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    // Made by a writer of another account, it may grant no more than waiting for it.
    if (!mutex_ && GetLastError() == ERROR_ACCESS_DENIED) {
        mutex_.reset(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
    }
    if (!mutex_) {
        return GetLastError();
    }
    // An abandoned mutex is ours all the same: its owner died between whole writes.
    switch (WaitForSingleObject(mutex_.get(), waitMs)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        owned_.reset(mutex_.get());
        return ERROR_SUCCESS;
    case WAIT_TIMEOUT:
        return ERROR_TIMEOUT;
    default:
        return GetLastError();
    }
}

} // namespace hxconfig
