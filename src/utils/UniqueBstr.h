/*
 * Gives a BSTR a sole owner that frees it with SysFreeString, null standing for empty.
 */
#pragma once

#include <windows.h>

#include <oleauto.h>

#include "utils/UniqueResource.h"

namespace Vornix {

struct BstrTraits {
    using Handle = BSTR;
    static Handle empty() { return nullptr; }
    static void close(Handle text) { SysFreeString(text); }
};

using UniqueBstr = UniqueResource<BstrTraits>;

} // namespace Vornix
