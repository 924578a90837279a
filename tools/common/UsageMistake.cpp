/*
 * Joins the tool name, the mistake and the help hint. A WHAT that ends in "?" is followed by a
 * space instead of "; ", so a suggestion reads on naturally.
 */
#include "UsageMistake.h"

namespace hxtools {

std::wstring usageMistakeLine(std::wstring_view tool, const std::wstring& what) {
    const bool asks = !what.empty() && what.back() == L'?'; // ends in a suggestion
    const std::wstring name(tool);
    return name + L": " + what + (asks ? L" " : L"; ") + L"see '" + name + L" --help'";
}

} // namespace hxtools
