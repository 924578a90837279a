#pragma once

#include <string_view>

namespace hxtools {

// The option with which every tool names its version.
constexpr std::wstring_view versionOption = L"--version";

// Writes "TOOL A.B.C.D" to standard output: the file version of the running executable's own
// version resource, so that a stamped file names the version it was stamped with. False, with
// the reason on standard error, when the resource cannot be read.
bool printOwnVersion(std::wstring_view toolName);

} // namespace hxtools
