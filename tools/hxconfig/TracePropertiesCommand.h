#pragma once

#include <optional>
#include <string>

namespace hxconfig {

// Prints the properties the trace logger loads for the application (TRV, the product's, when
// none is given), or why they do not load, in which case no trace logger would be built.
int showTraceProperties(const std::optional<std::wstring>& application);

} // namespace hxconfig
