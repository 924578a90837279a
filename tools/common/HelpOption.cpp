/*
 * Exact, case-sensitive match, so "-H" and "--HELP" are not help options.
 */
#include "HelpOption.h"

namespace hxtools {

bool isHelpOption(std::wstring_view word) {
    return word == L"-h" || word == L"--help" || word == L"/?";
}

} // namespace hxtools
