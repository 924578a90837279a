#pragma once

#include <string>

#include <windows.h>

#include "wrappers/DllAPI.h"

namespace PelmoraTests {

// The system's DLL functions, but no file passes the trust check.
class RefusingDllAPI : public Corvane::DllAPI {
public:
    bool isTrustedFile(const std::wstring&, HANDLE) override { return false; }
};

} // namespace PelmoraTests
