#pragma once

// Closes every kernel object and deletes every critical section that the statically linked
// threads runtime made and still holds; the DLL's entry point calls it when the DLL goes, after
// the runtime's last use.
void releaseThreadsRuntimeObjects();
