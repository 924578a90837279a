#pragma once

#include <string>
#include <vector>

namespace hxconfig {

// A verb of a command and the words it takes after it, for the one-line mistakes.
struct Verb {
    const wchar_t* name;
    std::size_t minWords;
    std::size_t maxWords;
    const wchar_t* operands; // as the usage spells them, e.g. L"KEY NAME"
};

// Finds words[0] among the verbs of command in any letter case (it is lower-cased in place) and
// checks how many words follow it. The exit status; a usage mistake naming the verb or the word
// that is missing or too many otherwise.
int findVerb(const std::wstring& command, std::vector<std::wstring>& words, const std::vector<Verb>& verbs,
             const Verb*& found);

// The word in lower case, for command and type words, which take any letter case.
std::wstring lowerCaseWord(const std::wstring& word);

// "'WORD'"
std::wstring quoted(const std::wstring& word);

} // namespace hxconfig
