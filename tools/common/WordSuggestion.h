#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hxtools {

// The known word closest to a mistyped one, when it is close enough to be the one meant: at most
// two letters added, dropped, changed or swapped, and at most half of the word. Letter case
// does not count.
std::optional<std::wstring> closestWord(std::wstring_view word, const std::vector<std::wstring>& known);

// "; did you mean 'WORD'?" for the closest known word, else empty.
std::wstring didYouMean(std::wstring_view word, const std::vector<std::wstring>& known);

} // namespace hxtools
