// The statically linked threads runtime takes a TLS index the first time a thread needs its
// thread record (once-only initialisation, thread-local variables) and never gives it back.
// A process has only about 1,088 indexes, and hosts load and unload this DLL many times
// (CoFreeUnusedLibraries), so every index the DLL's code takes is noted here and freed when
// the DLL goes.
//
// The DLL's own import slots of TlsAlloc and TlsFree are defined here, ahead of the system's
// import library, so that every caller inside the DLL comes through these functions.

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

void freeTrackedIndexes() {
    for (volatile LONG& slot : tracked) {
        const LONG index = InterlockedExchange(&slot, -1);
        if (index != -1) {
            trackedTlsFree(static_cast<DWORD>(index));
        }
    }
}

} // namespace

extern "C" {
// winpthreads' TLS callback: for DLL_THREAD_DETACH it gives back the calling thread's record
// (an event and a duplicate of the thread's handle), which it otherwise keeps when the DLL goes.
extern PIMAGE_TLS_CALLBACK __xl_f;
BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Gives back the calling thread's record, if the runtime made one for it; the runtime makes a
// new one whenever that thread needs it again.
static void releaseThreadRecord(HINSTANCE instance) {
    if (__xl_f != nullptr) {
        __xl_f(instance, DLL_THREAD_DETACH, nullptr);
    }
}

// The DLL's entry point: the runtime's, then
// - after a load, the loading thread's record is given back at once: on x86 the runtime makes
//   one while registering the DLL's unwind tables, and another thread may well unload the DLL
//   (a DLL loaded by several threads at once goes with the last one's FreeLibrary);
// - when the DLL is unloaded (FreeLibrary passes no reserved pointer; at process exit other
//   threads may have died inside the runtime's locks, and everything goes with the process
//   anyway) or failed to load, the unloading thread's record and every TLS index the DLL took
//   are given back, after all static destructors ran.
BOOL WINAPI PelmoraDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(instance, reason, reserved);
    const bool unloading =
        (reason == DLL_PROCESS_DETACH && reserved == nullptr) || (reason == DLL_PROCESS_ATTACH && !result);
    if (reason == DLL_PROCESS_ATTACH || unloading) {
        releaseThreadRecord(instance);
    }
    if (unloading) {
        freeTrackedIndexes();
    }
    return result;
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
