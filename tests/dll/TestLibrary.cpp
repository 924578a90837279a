/*
 * Locates the test library beside the test executable and asks the loader whether a module of a
 * given file name is mapped into this process.
 */
#include "TestLibrary.h"

#include <windows.h>


namespace PelmoraTests {

std::wstring testLibraryPath() {
    return testExecutableFolder() + testLibraryName;
}

bool isMapped(const wchar_t* fileName) {
    return GetModuleHandleW(fileName) != nullptr;
}

} // namespace PelmoraTests
