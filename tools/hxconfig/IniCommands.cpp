/*
 * Carries out "ini get" and "ini set". runIniCommand matches the verb and its word count through
 * findVerb and checks set's entry type. get then loads the file with a scrambled-only reader and
 * prints the value, while set parses int text before handing the value to writeIniValue.
 */
#include "IniCommands.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include <windows.h>

#include "CommandWords.h"
#include "ConsoleText.h"
#include "IniValue.h"
#include "NotAFile.h"
#include "NumberText.h"
#include "ToolError.h"
#include "WordSuggestion.h"
#include "utils/CObfuscatedIniReader.h"

namespace hxconfig {

namespace {
const std::vector<Verb> verbs = {
    {L"get", 3, 3, L"FILE SECTION NAME"},
    {L"set", 5, 5, L"FILE SECTION NAME int|text VALUE"},
};

using Vornix::CObfuscatedIniReader;

const wchar_t* const intRange = L" (decimal or 0x-hexadecimal, -2147483648 to 2147483647)";

// Decimal numbers keep their sign, as the product's reader takes them.
std::optional<int> parseInt(const std::wstring& text) {
    // Bounded to INT_MIN..INT_MAX, so the cast cannot narrow; "2147483648" gives no number and set
    // refuses it with the range.
    const auto number = parseSigned(text, INT_MIN, INT_MAX);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

int get(const std::wstring& file, const std::wstring& section, const std::wstring& name) {
    // A path naming a folder is refused before the reader tries to load it.
    if (const auto folder = notAFile(absoluteIniPath(file))) {
        return reportFailure(*folder + L"; no value was read");
    }
    CObfuscatedIniReader reader(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    std::wstring text;
    if (!reader.Load(absoluteIniPath(file)) || !reader.GetText(section, name, text)) {
        return reportFailure(L"no scrambled value " + section + L"." + name + L" in " + file);
    }
    hxtools::writeLine(stdout, text);
    return exitOk;
}

int set(const Arguments& arguments) {
    IniValue value{arguments[2], arguments[3], std::nullopt, arguments[5]};
    if (arguments[4] == L"int") {
        value.number = parseInt(value.text);
        if (!value.number) {
            return reportFailure(L"\"" + value.text + L"\" is not a 32-bit integer" + intRange);
        }
    }
    return writeIniValue(arguments[1], value);
}
} // namespace

int runIniCommand(const Arguments& arguments) {
    // A copy, so the type word can be lowered while the user's own spelling stays in arguments[4]
    // for the message.
    Arguments words = arguments;
    const Verb* verb = nullptr;
    if (const int status = findVerb(L"ini", words, verbs, verb)) {
        return status;
    }
    if (words[0] == L"get") {
        return get(words[1], words[2], words[3]);
    }
    // The type is matched without regard to case: "INT" becomes "int" before set compares it.
    words[4] = lowerCaseWord(words[4]);
    if (words[4] != L"int" && words[4] != L"text") {
        return reportUsage(quoted(arguments[4]) + L" is not an entry type" +
                           hxtools::didYouMean(arguments[4], {L"int", L"text"}));
    }
    return set(words);
}

} // namespace hxconfig
