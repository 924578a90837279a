#pragma once

#include <string>

#include <windows.h>

namespace PelmoraTests {

// The folder of the running test executable, with its trailing backslash.
std::wstring testExecutableFolder();

// Runs program with the arguments and waits for it; its exit status, or RUN_FAILED when it did
// not start or end within a minute (a hung tool must not hang the test).
DWORD runProgram(const std::wstring& program, const std::wstring& arguments);
constexpr DWORD RUN_FAILED = 0xFFFFFFFF;

} // namespace PelmoraTests
