// The threads runtime makes system objects for state it keeps in statics that vanish with the
// DLL: for each statically initialised condition variable (the C++ runtime's, broadcast
// whenever a function-local static has been initialised) two semaphores and three critical
// sections, whose debugging records the system allocates in the process heap; the event of a
// mutex that was ever contended; the records of threads other than the unloading one. None is
// ever closed or deleted, so each load of a DLL that reported would keep them for good.
//
// The DLL's copy of that runtime (pelmora_dll_runtime) calls the functions that make and end
// them through the slots defined here instead of the DLL's import slots, so that every object it
// makes is noted and the ones still alive are ended when the DLL goes. The lists live in the
// runtime's own heap, which goes right after.

#include "dllruntime/ThreadsRuntimeObjects.h"

#include <windows.h>

#include <cstddef>

extern "C" {
void* pelmora_threads_runtime_realloc(void* block, size_t size);
}

namespace {

struct ObjectList {
    void** items;
    size_t count;
    size_t capacity;
};

SRWLOCK lock = SRWLOCK_INIT;
ObjectList handles{};
ObjectList sections{};

constexpr size_t firstCapacity = 16;

bool makeRoom(ObjectList& list) {
    if (list.count < list.capacity) {
        return true;
    }
    const size_t capacity = list.capacity == 0 ? firstCapacity : list.capacity * 2;
    const auto grown =
        static_cast<void**>(pelmora_threads_runtime_realloc(list.items, capacity * sizeof(void*)));
    if (grown == nullptr) {
        return false;
    }
    list.items = grown;
    list.capacity = capacity;
    return true;
}

// An object that cannot be noted is merely not ended at unload.
void remember(ObjectList& list, void* object) {
    AcquireSRWLockExclusive(&lock);
    if (makeRoom(list)) {
        list.items[list.count++] = object;
    }
    ReleaseSRWLockExclusive(&lock);
}

void forget(ObjectList& list, void* object) {
    AcquireSRWLockExclusive(&lock);
    for (size_t index = 0; index < list.count; ++index) {
        if (list.items[index] == object) {
            list.items[index] = list.items[--list.count];
            break;
        }
    }
    ReleaseSRWLockExclusive(&lock);
}

void rememberHandle(HANDLE handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        remember(handles, handle);
    }
}

HANDLE WINAPI trackedCreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                                  LPCSTR name) {
    const HANDLE event = CreateEventA(attributes, manualReset, initialState, name);
    rememberHandle(event);
    return event;
}

HANDLE WINAPI trackedCreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                                      LPCSTR name) {
    const HANDLE semaphore = CreateSemaphoreA(attributes, initialCount, maximumCount, name);
    rememberHandle(semaphore);
    return semaphore;
}

BOOL WINAPI trackedDuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                                   DWORD access, BOOL inherit, DWORD options) {
    const BOOL duplicated =
        DuplicateHandle(sourceProcess, source, targetProcess, target, access, inherit, options);
    if (duplicated && target != nullptr && GetProcessId(targetProcess) == GetCurrentProcessId()) {
        rememberHandle(*target);
    }
    return duplicated;
}

BOOL WINAPI trackedCloseHandle(HANDLE handle) {
    forget(handles, handle);
    return CloseHandle(handle);
}

void WINAPI trackedInitializeCriticalSection(LPCRITICAL_SECTION section) {
    InitializeCriticalSection(section);
    remember(sections, section);
}

void WINAPI trackedDeleteCriticalSection(LPCRITICAL_SECTION section) {
    forget(sections, section);
    DeleteCriticalSection(section);
}

} // namespace

void releaseThreadsRuntimeObjects() {
    AcquireSRWLockExclusive(&lock);
    for (size_t index = 0; index < handles.count; ++index) {
        CloseHandle(handles.items[index]);
    }
    for (size_t index = 0; index < sections.count; ++index) {
        DeleteCriticalSection(static_cast<LPCRITICAL_SECTION>(sections.items[index]));
    }
    handles = ObjectList{};
    sections = ObjectList{};
    ReleaseSRWLockExclusive(&lock);
}

// The slots that the runtime's copy calls through, in place of its import slots.
extern "C" {
__attribute__((used)) decltype(&CreateEventA) pelmora_threads_runtime_CreateEventA = trackedCreateEventA;
__attribute__((used)) decltype(&CreateSemaphoreA) pelmora_threads_runtime_CreateSemaphoreA =
    trackedCreateSemaphoreA;
__attribute__((used)) decltype(&DuplicateHandle) pelmora_threads_runtime_DuplicateHandle =
    trackedDuplicateHandle;
__attribute__((used)) decltype(&CloseHandle) pelmora_threads_runtime_CloseHandle = trackedCloseHandle;
__attribute__((used)) decltype(&InitializeCriticalSection) pelmora_threads_runtime_InitializeCriticalSection =
    trackedInitializeCriticalSection;
__attribute__((used)) decltype(&DeleteCriticalSection) pelmora_threads_runtime_DeleteCriticalSection =
    trackedDeleteCriticalSection;
}
