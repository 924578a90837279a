#pragma once

#include <string>

namespace PelmoraTests {

// The path made absolute and without "." or ".." steps (GetModuleHandleW compares whole names);
// the path itself when it cannot be.
std::wstring fullPath(const std::wstring& path);

} // namespace PelmoraTests
