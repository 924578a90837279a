#pragma once

// Frees every TLS index that the DLL's code took through its own TlsAlloc import slot.
void freeRuntimeTlsIndexes();
