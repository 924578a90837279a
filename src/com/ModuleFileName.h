#pragma once

#include <string>

#include <windows.h>

namespace Corvane::Com {

// The file of a loaded module, however long its path; a Windows error as its HRESULT.
HRESULT moduleFileName(HMODULE module, std::wstring& path) noexcept;

// The module this code is linked into.
HMODULE thisModule() noexcept;

} // namespace Corvane::Com
