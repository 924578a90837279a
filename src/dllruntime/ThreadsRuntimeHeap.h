#pragma once

// Gives back at once everything the statically linked threads runtime still holds; the DLL's
// entry point calls it when the DLL goes, after the runtime's last use.
void destroyThreadsRuntimeHeap();
