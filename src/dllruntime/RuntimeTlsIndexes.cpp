// The statically linked threads runtime takes a TLS index the first time a thread needs its
// thread record (once-only initialisation, thread-local variables) and never gives it back.
// A process has only about 1,088 indexes, and hosts load and unload this DLL many times
// (CoFreeUnusedLibraries), so every index the DLL's code takes is noted here and freed when
// the DLL goes.
//
// The DLL's own import slots of TlsAlloc and TlsFree are defined here, ahead of the system's
// import library, so that every caller inside the DLL comes through these functions.

#include "dllruntime/RuntimeTlsIndexes.h"

#include <windows.h>

namespace {

using TlsAllocFunction = DWORD(WINAPI*)();
using TlsFreeFunction = BOOL(WINAPI*)(DWORD);

// More than the runtime ever takes; an index beyond them is merely not given back.
constexpr int trackedCount = 8;
volatile LONG tracked[trackedCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

// Looked up on every call: no function-local static, whose guard would itself need the
// threads runtime and so this very function.
FARPROC systemFunction(const char* name) {
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

template <typename Function> Function systemFunctionAs(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(systemFunction(name)));
}

void remember(DWORD index) {
    for (volatile LONG& slot : tracked) {
        if (InterlockedCompareExchange(&slot, static_cast<LONG>(index), -1) == -1) {
            return;
        }
    }
}

bool forget(DWORD index) {
    for (volatile LONG& slot : tracked) {
        if (InterlockedCompareExchange(&slot, -1, static_cast<LONG>(index)) == static_cast<LONG>(index)) {
            return true;
        }
    }
    return false;
}

DWORD WINAPI trackedTlsAlloc() {
    const auto systemTlsAlloc = systemFunctionAs<TlsAllocFunction>("TlsAlloc");
    const DWORD index = systemTlsAlloc != nullptr ? systemTlsAlloc() : TLS_OUT_OF_INDEXES;
    if (index != TLS_OUT_OF_INDEXES) {
        remember(index);
    }
    return index;
}

BOOL WINAPI trackedTlsFree(DWORD index) {
    forget(index);
    const auto systemTlsFree = systemFunctionAs<TlsFreeFunction>("TlsFree");
    return systemTlsFree != nullptr && systemTlsFree(index);
}

} // namespace

void freeRuntimeTlsIndexes() {
    for (volatile LONG& slot : tracked) {
        const LONG index = InterlockedExchange(&slot, -1);
        if (index != -1) {
            trackedTlsFree(static_cast<DWORD>(index));
        }
    }
}

// The slots' symbols are spelt by asm labels, because on i686 they carry the leading underscore
// and the stdcall decoration (__imp__TlsAlloc@0, __imp__TlsFree@4), which C++ cannot spell; a
// C++ name __imp_TlsAlloc would become ___imp_TlsAlloc there, match nothing and change nothing.
#if defined(__i386__)
#define RUNTIME_IMPORT_SLOT(function, argumentBytes) __asm__("__imp__" #function "@" #argumentBytes)
#else
#define RUNTIME_IMPORT_SLOT(function, argumentBytes) __asm__("__imp_" #function)
#endif

extern "C" {
__attribute__((used)) TlsAllocFunction runtimeTlsAllocSlot RUNTIME_IMPORT_SLOT(TlsAlloc, 0) = trackedTlsAlloc;
__attribute__((used)) TlsFreeFunction runtimeTlsFreeSlot RUNTIME_IMPORT_SLOT(TlsFree, 4) = trackedTlsFree;
}
