#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"

namespace hxconfig {

// Separates the words of a command from its "--name VALUE" options, which may stand anywhere.
// take is called for each option with its value and answers an exit status; the first that is
// not exitOk ends the parse. Unknown options and a missing value are usage errors.
int splitOptions(const Arguments& arguments, std::initializer_list<const wchar_t*> options,
                 std::vector<std::wstring>& words,
                 const std::function<int(const std::wstring& option, const std::wstring& value)>& take);

// Takes "OPTION VALUE" out of arguments, wherever it stands (at most once). The exit status; a
// usage mistake when the value is missing ("OPTION needs WANTED") or the option is given twice.
int takeOption(Arguments& arguments, const std::wstring& option, const std::wstring& wanted,
               std::optional<std::wstring>& value);

} // namespace hxconfig
