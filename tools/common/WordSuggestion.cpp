/*
 * Suggests the known word closest to a mistyped one. Both words are lower-cased and compared by an
 * edit distance in which swapping two neighbours costs one edit. The nearest candidate within two
 * edits wins, and didYouMean turns it into a hint that ends in "?".
 */
#include "WordSuggestion.h"

#include <algorithm>
#include <cwctype>

namespace hxtools {

namespace {
constexpr size_t maxEdits = 2;

std::wstring lowerCase(std::wstring_view text) {
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

// Edits between the two, a swap of neighbours counting as one.
size_t editDistance(const std::wstring& a, const std::wstring& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Swapping neighbours: "hlep" against "help" costs 1 here instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}
} // namespace

std::optional<std::wstring> closestWord(std::wstring_view word, const std::vector<std::wstring>& known) {
    const std::wstring typed = lowerCase(word);
    std::optional<std::wstring> best;
    size_t bestDistance = maxEdits + 1;
    for (const auto& candidate : known) {
        const size_t distance = editDistance(typed, lowerCase(candidate));
        // The strict < keeps the first of several equally close candidates. The distance*2 <=
        // length test limits short words: "-x" has 2 characters, so it may differ by at most 1
        // edit.
        if (distance < bestDistance && distance * 2 <= typed.size()) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::wstring didYouMean(std::wstring_view word, const std::vector<std::wstring>& known) {
    const auto closest = closestWord(word, known);
    // Empty when nothing is close enough, so appending it then adds nothing.
    return closest ? L"; did you mean '" + *closest + L"'?" : std::wstring();
}

} // namespace hxtools
