/*
 * Places a bus library where the test executable loads it, removes it afterwards, and sets an
 * environment variable for one scope. The constructor copies the given library to EventRelay.dll
 * beside the test executable, and the destructor deletes that copy. The static helpers build paths
 * to the development and fake bus libraries relative to that folder. ScopedEnvironment sets a
 * variable when constructed and deletes it when destroyed.
 */
#include "bus/BusLibraryPlacement.h"

#include <gtest/gtest.h>

#include "support/ToolProcess.h"

namespace PelmoraTests {

BusLibraryPlacement::BusLibraryPlacement(const std::wstring& source)
    : placed_(executableFolder() + L"EventRelay.dll") {
    // FALSE lets the copy overwrite an existing file. A failed copy is reported but does not stop
    // the test.
    EXPECT_TRUE(CopyFileW(source.c_str(), placed_.c_str(), FALSE)) << "copy " << testing::PrintToString(source);
}

BusLibraryPlacement::~BusLibraryPlacement() { DeleteFileW(placed_.c_str()); }

std::wstring BusLibraryPlacement::executableFolder() {
    return testExecutableFolder();
}

std::wstring BusLibraryPlacement::developmentBus() {
    return executableFolder() + L"..\\..\\tools\\eventrelay\\EventRelay.dll";
}

std::wstring BusLibraryPlacement::fakeBus(const std::wstring& variant) {
    return executableFolder() + L"..\\fakes\\" + variant + L"\\EventRelay.dll";
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
}

// A null value removes the variable rather than restoring any earlier value.
ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), nullptr); }

} // namespace PelmoraTests
