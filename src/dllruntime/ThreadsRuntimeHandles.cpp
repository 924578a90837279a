// The threads runtime makes kernel objects for state it keeps in statics that vanish with the
// DLL: the two semaphores of each statically initialised condition variable (the C++ runtime's,
// broadcast whenever a function-local static has been initialised), the event of a mutex that
// was ever contended, the records of threads other than the unloading one. None is ever closed,
// so each load of a DLL that reports would keep two semaphores for good.
//
// The DLL's copy of that runtime (pelmora_dll_runtime) calls the functions that make or close
// them through the slots defined here instead of the DLL's import slots, so that every object
// it makes is noted and the ones still open are closed when the DLL goes. The list lives in the
// runtime's own heap, which goes right after.

#include "dllruntime/ThreadsRuntimeHandles.h"

#include <windows.h>

#include <cstddef>

extern "C" {
void* pelmora_threads_runtime_realloc(void* block, size_t size);
}

namespace {

SRWLOCK lock = SRWLOCK_INIT;
HANDLE* handles = nullptr;
size_t handleCount = 0;
size_t handleCapacity = 0;

constexpr size_t firstCapacity = 16;

class ExclusiveHold {
public:
    ExclusiveHold() { AcquireSRWLockExclusive(&lock); }
    ~ExclusiveHold() { ReleaseSRWLockExclusive(&lock); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;
};

bool makeRoom() {
    if (handleCount < handleCapacity) {
        return true;
    }
    const size_t capacity = handleCapacity == 0 ? firstCapacity : handleCapacity * 2;
    const auto grown =
        static_cast<HANDLE*>(pelmora_threads_runtime_realloc(handles, capacity * sizeof(HANDLE)));
    if (grown == nullptr) {
        return false;
    }
    handles = grown;
    handleCapacity = capacity;
    return true;
}

// A handle that cannot be noted is merely not closed at unload.
void remember(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    const ExclusiveHold hold;
    if (makeRoom()) {
        handles[handleCount++] = handle;
    }
}

void forget(HANDLE handle) {
    const ExclusiveHold hold;
    for (size_t index = 0; index < handleCount; ++index) {
        if (handles[index] == handle) {
            handles[index] = handles[--handleCount];
            return;
        }
    }
}

HANDLE WINAPI trackedCreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                                  LPCSTR name) {
    const HANDLE event = CreateEventA(attributes, manualReset, initialState, name);
    remember(event);
    return event;
}

HANDLE WINAPI trackedCreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                                      LPCSTR name) {
    const HANDLE semaphore = CreateSemaphoreA(attributes, initialCount, maximumCount, name);
    remember(semaphore);
    return semaphore;
}

BOOL WINAPI trackedDuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                                   DWORD access, BOOL inherit, DWORD options) {
    const BOOL duplicated =
        DuplicateHandle(sourceProcess, source, targetProcess, target, access, inherit, options);
    if (duplicated && target != nullptr && GetProcessId(targetProcess) == GetCurrentProcessId()) {
        remember(*target);
    }
    return duplicated;
}

BOOL WINAPI trackedCloseHandle(HANDLE handle) {
    forget(handle);
    return CloseHandle(handle);
}

} // namespace

void closeThreadsRuntimeHandles() {
    const ExclusiveHold hold;
    for (size_t index = 0; index < handleCount; ++index) {
        CloseHandle(handles[index]);
    }
    handleCount = 0;
    handleCapacity = 0;
    handles = nullptr;
}

// The slots that the runtime's copy calls through, in place of its import slots.
extern "C" {
__attribute__((used)) decltype(&CreateEventA) pelmora_threads_runtime_CreateEventA = trackedCreateEventA;
__attribute__((used)) decltype(&CreateSemaphoreA) pelmora_threads_runtime_CreateSemaphoreA =
    trackedCreateSemaphoreA;
__attribute__((used)) decltype(&DuplicateHandle) pelmora_threads_runtime_DuplicateHandle =
    trackedDuplicateHandle;
__attribute__((used)) decltype(&CloseHandle) pelmora_threads_runtime_CloseHandle = trackedCloseHandle;
}
