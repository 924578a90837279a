#pragma once

#include <string_view>

namespace hxtools {

// "-h", "--help" and "/?": the ways a Windows or Unix user asks a tool for its usage.
bool isHelpOption(std::wstring_view word);

} // namespace hxtools
