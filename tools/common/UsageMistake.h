#pragma once

#include <string>
#include <string_view>

namespace hxtools {

// The one line a tool prints for a command line it does not take: "TOOL: WHAT; see 'TOOL
// --help'". WHAT names the word that was wrong; no usage follows, so the reason stays in view.
std::wstring usageMistakeLine(std::wstring_view tool, const std::wstring& what);

} // namespace hxtools
