// The statically linked threads runtime keeps memory in statics of its own that vanish with the
// DLL: the record of every thread that used it (put on a free list for reuse, never freed) and
// the state it makes on first use of each statically initialised mutex (the C++ runtime's lock
// of function-local statics, the unwinder's). Hosts load and unload the DLL many times
// (CoFreeUnusedLibraries), and each load would keep them for good.
//
// Each DLL therefore links a copy of that runtime whose allocation functions are renamed to the
// ones below (pelmora_dll_runtime), so that everything it allocates lives in a heap of the DLL's
// own, destroyed when the DLL goes. The runtime frees only what it allocated itself, through
// these same functions: no other module's block ever reaches this heap.

#include "dllruntime/ThreadsRuntimeHeap.h"

#include <windows.h>

#include <cstring>

namespace {

volatile PVOID heap = nullptr;

// Made on first use: the runtime allocates from within the C runtime's start-up and from TLS
// callbacks, before the DLL's entry point could make it.
HANDLE runtimeHeap() {
    const PVOID current = heap;
    if (current != nullptr) {
        return current;
    }
    const HANDLE created = HeapCreate(0, 0, 0);
    if (created == nullptr) {
        return nullptr;
    }
    const PVOID earlier = InterlockedCompareExchangePointer(&heap, created, nullptr);
    if (earlier != nullptr) {
        HeapDestroy(created);
        return earlier;
    }
    return created;
}

void* allocate(size_t size, DWORD flags) {
    const HANDLE runtime = runtimeHeap();
    return runtime != nullptr ? HeapAlloc(runtime, flags, size) : nullptr;
}

} // namespace

void destroyThreadsRuntimeHeap() {
    const PVOID runtime = InterlockedExchangePointer(&heap, nullptr);
    if (runtime != nullptr) {
        HeapDestroy(runtime);
    }
}

// The C runtime's semantics, as the threads runtime expects them.
extern "C" {

void* pelmora_threads_runtime_malloc(size_t size) {
    return allocate(size, 0);
}

void* pelmora_threads_runtime_calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    return allocate(count * size, HEAP_ZERO_MEMORY);
}

void pelmora_threads_runtime_free(void* block) {
    const PVOID runtime = heap;
    if (block != nullptr && runtime != nullptr) {
        HeapFree(runtime, 0, block);
    }
}

void* pelmora_threads_runtime_realloc(void* block, size_t size) {
    if (block == nullptr) {
        return pelmora_threads_runtime_malloc(size);
    }
    if (size == 0) {
        pelmora_threads_runtime_free(block);
        return nullptr;
    }
    const PVOID runtime = heap;
    return runtime != nullptr ? HeapReAlloc(runtime, 0, block, size) : nullptr;
}

char* pelmora_threads_runtime_strdup(const char* text) {
    const size_t size = std::strlen(text) + 1;
    const auto copy = static_cast<char*>(pelmora_threads_runtime_malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}
}
