#pragma once

#include <string>

#include "support/ToolProcess.h"

namespace PelmoraTests {

// The DLL of our own built beside the test executables; it exports Answer, which returns 42.
constexpr const wchar_t* testLibraryName = L"VersionedLibrary.dll";

std::wstring testLibraryPath();

// Whether a module of that file name is mapped into this process.
bool isMapped(const wchar_t* fileName);

} // namespace PelmoraTests
