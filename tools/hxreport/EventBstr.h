#pragma once

#include <string>

#include "utils/UniqueBstr.h"

namespace hxreport {

// The whole event text as a BSTR, NULs included; empty when out of memory.
Vornix::UniqueBstr toEventBstr(const std::wstring& event);

} // namespace hxreport
