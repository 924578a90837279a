/*
 * Pulls "--name value" options out of an argument list in two ways. splitOptions walks the list
 * once, passes each known option and its value to a callback, and keeps every other word in order.
 * takeOption removes one named option and its value in place, so the rest can be parsed
 * afterwards.
 */
#include "OptionWords.h"

#include <algorithm>

#include "CommandWords.h"
#include "ToolError.h"
#include "WordSuggestion.h"

namespace hxconfig {

int splitOptions(const Arguments& arguments, std::initializer_list<const wchar_t*> options,
                 std::vector<std::wstring>& words,
                 const std::function<int(const std::wstring& option, const std::wstring& value)>& take) {
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::wstring& word = arguments[at];
        // Any word starting with "--" is taken as an option, so such a word can never be an
        // ordinary word; an option's own value, though, is taken as it is.
        if (word.compare(0, 2, L"--") != 0) {
            words.push_back(word);
            continue;
        }
        if (std::none_of(options.begin(), options.end(),
                         [&](const wchar_t* known) { return word == known; })) {
            return reportUsage(
                L"unknown option " + quoted(word) +
                hxtools::didYouMean(word, std::vector<std::wstring>(options.begin(), options.end())));
        }
        if (at + 1 == arguments.size()) {
            return reportUsage(word + L" needs a value");
        }
        // The ++at moves past the value, so the loop never sees it as a word.
        if (const int status = take(word, arguments[++at])) {
            return status;
        }
    }
    return exitOk;
}

int takeOption(Arguments& arguments, const std::wstring& option, const std::wstring& wanted,
               std::optional<std::wstring>& value) {
    for (auto at = arguments.begin(); at != arguments.end();) {
        if (*at != option) {
            ++at;
            continue;
        }
        if (value) {
            return reportUsage(option + L" is given twice");
        }
        if (at + 1 == arguments.end()) {
            return reportUsage(option + L" needs " + wanted);
        }
        value = *(at + 1);
        // erase returns the position after the removed pair and scanning resumes there, so a
        // second occurrence reaches the "given twice" check.
        at = arguments.erase(at, at + 2);
    }
    return exitOk;
}

} // namespace hxconfig
