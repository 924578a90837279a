/*
 * Matches the verb word of a command, in any letter case, against that command's Verb list and
 * checks how many words follow it. Mistakes are reported as usage errors naming the verb, the
 * missing word or the extra word, with a suggestion from didYouMean when no verb matches.
 */
#include "CommandWords.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "Arguments.h"
#include "ToolError.h"
#include "WordSuggestion.h"

namespace hxconfig {

namespace {
std::vector<std::wstring> namesOf(const std::vector<Verb>& verbs) {
    std::vector<std::wstring> names;
    for (const auto& verb : verbs) {
        names.emplace_back(verb.name);
    }
    return names;
}

std::wstring synopsis(const std::wstring& command, const Verb& verb) {
    const std::wstring operands = verb.operands;
    return command + L" " + verb.name + (operands.empty() ? L"" : L" " + operands);
}

// words[0] is the verb, so it is left out of the count. For a verb with maxWords 2, "get K N X"
// gives 3 and names 'X', which is words[maxWords + 1].
int checkCount(const std::wstring& command, const std::vector<std::wstring>& words, const Verb& verb) {
    const std::size_t given = words.size() - 1;
    if (given < verb.minWords) {
        return reportUsage(synopsis(command, verb) + L": a word is missing");
    }
    if (given > verb.maxWords) {
        return reportUsage(quoted(words[verb.maxWords + 1]) + L" is one word too many for " +
                           synopsis(command, verb));
    }
    return exitOk;
}
} // namespace

std::wstring lowerCaseWord(const std::wstring& word) {
    std::wstring lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

std::wstring quoted(const std::wstring& word) {
    return L"'" + word + L"'";
}

int findVerb(const std::wstring& command, std::vector<std::wstring>& words, const std::vector<Verb>& verbs,
             const Verb*& found) {
    const std::vector<std::wstring> names = namesOf(verbs);
    if (words.empty()) {
        std::wstring list;
        for (const auto& name : names) {
            list += (list.empty() ? L"" : L", ") + name;
        }
        return reportUsage(command + L" needs one of " + list);
    }
    // The word is lower-cased in place, so the caller reads the verb as it matched. Verb names
    // must be lower case to match at all.
    words[0] = lowerCaseWord(words[0]);
    const auto verb =
        std::find_if(verbs.begin(), verbs.end(), [&](const Verb& each) { return words[0] == each.name; });
    if (verb == verbs.end()) {
        // The article follows the command's first letter, checked against lower-case vowels only:
        // "ini" gives "is not an ini command" and "reg" gives "is not a reg command". didYouMean
        // adds a suggestion or nothing.
        const bool vowel = std::wcschr(L"aeiou", command[0]) != nullptr;
        return reportUsage(quoted(words[0]) + (vowel ? L" is not an " : L" is not a ") + command +
                           L" command" + hxtools::didYouMean(words[0], names));
    }
    // found is set before the count check, so it points at the verb even when too few or too many
    // words follow.
    found = &*verb;
    return checkCount(command, words, *verb);
}

} // namespace hxconfig
