#pragma once

#include <windows.h>

namespace Vornix {

// The module our code is linked into: the product DLL, or the executable of a tool or test.
// Found from an address inside it, so the answer holds whatever name the module was loaded
// under. Its reference count is left as it is.
HMODULE ownModule() noexcept;

} // namespace Vornix
