/*
 * Queries the basic memory counters of the running process and returns PagefileUsage; ADD_FAILURE
 * lets the calling test continue past a failed read.
 */
#include "PrivateBytes.h"

#include <gtest/gtest.h>
#include <psapi.h>

namespace PelmoraTests {

SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
        ADD_FAILURE() << "GetProcessMemoryInfo failed: error " << GetLastError();
        return 0;
    }
    return counters.PagefileUsage;
}

} // namespace PelmoraTests
