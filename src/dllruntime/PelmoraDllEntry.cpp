// The entry point of every DLL we build wraps the C runtime's, to give back at unload what the
// statically linked runtimes took at load and would otherwise keep: hosts load and unload our
// DLLs many times (CoFreeUnusedLibraries, the bus library per report).

#include <windows.h>

#include "dllruntime/RuntimeTlsIndexes.h"
#include "dllruntime/ThreadsRuntimeHeap.h"
#include "dllruntime/ThreadsRuntimeObjects.h"

// The C++ runtime's pool for exceptions thrown when memory runs out, allocated at load (about
// 73 KB on x64, 18 KB on x86) and freed by nothing else.
namespace __gnu_cxx {
void __freeres();
}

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

// After all static destructors ran and nothing of the runtimes runs any more.
static void releaseRuntimes() {
    freeRuntimeTlsIndexes();
    __gnu_cxx::__freeres();
    releaseThreadsRuntimeObjects();
    destroyThreadsRuntimeHeap();
}

// The DLL's entry point: the runtime's, then
// - after a load, the loading thread's record is given back at once: on x86 the runtime makes
//   one while registering the DLL's unwind tables, and another thread may well unload the DLL
//   (a DLL loaded by several threads at once goes with the last one's FreeLibrary);
// - when the DLL is unloaded (FreeLibrary passes no reserved pointer; at process exit other
//   threads may have died inside the runtime's locks, and everything goes with the process
//   anyway) or failed to load, the unloading thread's record, every TLS index the DLL took and
//   the runtimes' memory and kernel objects are given back.
BOOL WINAPI PelmoraDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(instance, reason, reserved);
    const bool unloading =
        (reason == DLL_PROCESS_DETACH && reserved == nullptr) || (reason == DLL_PROCESS_ATTACH && !result);
    if (reason == DLL_PROCESS_ATTACH || unloading) {
        releaseThreadRecord(instance);
    }
    if (unloading) {
        releaseRuntimes();
    }
    return result;
}
}
