/*
 * Turns a type name and value words into a RegistryValue and writes it with the matching registry
 * call. The value holds the type, its text lines and, for numbers, the number. Type names are
 * matched after canonicalTypeName. Numbers are bounded by their type's maximum, and their lines
 * hold the decimal text, so what is read back can be compared with them.
 */
#include "RegistryValue.h"

#include <algorithm>
#include <utility>

#include "Arguments.h"
#include "NumberText.h"
#include "ToolError.h"
#include "WordSuggestion.h"

namespace hxconfig {

namespace {
struct NumberType {
    DWORD type;
    const wchar_t* name;
    unsigned long long max;
};

// Each number type's largest value: 32 bits for dword and the full 64 bits for qword.
const NumberType numberTypes[] = {
    {REG_DWORD, L"dword", 0xFFFFFFFFull},
    {REG_QWORD, L"qword", ~0ull},
};

const NumberType* numberTypeNamed(const std::wstring& name) {
    for (const NumberType& candidate : numberTypes) {
        if (name == candidate.name) {
            return &candidate;
        }
    }
    return nullptr;
}

// "REG_DWORD", "DWORD" and "dword" name one type, as reg.exe's /t names it and as it is spoken.
std::wstring canonicalTypeName(const std::wstring& typeName) {
    std::wstring name = typeName;
    // Only ASCII A to Z is lowered, so "REG_DWORD" becomes "reg_dword" and then "dword".
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) {
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    });
    const std::wstring prefix = L"reg_";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// Each item is followed by a NUL, and one more NUL ends the list: {"a", "b"} gives a, NUL, b, NUL,
// NUL.
std::wstring listOf(const std::vector<std::wstring>& items) {
    std::wstring list;
    for (const auto& item : items) {
        list += item;
        list += L'\0';
    }
    list += L'\0';
    return list;
}
} // namespace

RegistryValue::RegistryValue(DWORD type, std::vector<std::wstring> lines, unsigned long long number)
    : type_(type), lines_(std::move(lines)), number_(number) {}

// multi_sz takes any number of words. sz, dword and qword take exactly one. Messages echo the type
// name as given, not the canonical one.
int RegistryValue::parse(const std::wstring& givenTypeName, const std::vector<std::wstring>& words,
                         std::optional<RegistryValue>& value) {
    const std::wstring typeName = canonicalTypeName(givenTypeName);
    if (typeName == L"multi_sz") {
        return parseList(words, value);
    }
    if (typeName != L"sz" && numberTypeNamed(typeName) == nullptr) {
        return reportUsage(L"'" + givenTypeName + L"' is not a value type" +
                           hxtools::didYouMean(givenTypeName, {L"dword", L"qword", L"sz", L"multi_sz"}));
    }
    if (words.size() != 1) {
        return reportUsage(typeName + L" takes one value; '" + words[1] + L"' is one too many");
    }
    if (typeName == L"sz") {
        value = RegistryValue(REG_SZ, words);
        return exitOk;
    }
    return parseNumber(typeName, words[0], value);
}

int RegistryValue::parseNumber(const std::wstring& typeName, const std::wstring& word,
                               std::optional<RegistryValue>& value) {
    // parse calls this only for names that numberTypeNamed has already found.
    const NumberType& kind = *numberTypeNamed(typeName);
    // A number out of range or not readable is reported as a failure, not as a usage mistake.
    const auto number = parseUnsigned(word, kind.max);
    if (!number) {
        return reportFailure(L"\"" + word + L"\" is not a " + typeName +
                             L" (decimal or 0x-hexadecimal, 0 to " + std::to_wstring(kind.max) + L")");
    }
    // For example, "0x10" as a dword gives number 16 and lines {"16"}.
    value = RegistryValue(kind.type, {std::to_wstring(*number)}, *number);
    return exitOk;
}

int RegistryValue::parseList(const std::vector<std::wstring>& words, std::optional<RegistryValue>& value) {
    // The stored list ends at its first empty item: the items after it would be lost.
    if (std::find(words.begin(), words.end(), std::wstring()) != words.end()) {
        return reportUsage(L"multi_sz items cannot be empty: the stored list would end at the first one");
    }
    value = RegistryValue(REG_MULTI_SZ, words);
    return exitOk;
}

// A number is stored in number_, a string in its first line only, and a list in all its lines.
DWORD RegistryValue::writeTo(Vornix::CRegKey& key, const std::wstring& name) const {
    switch (type_) {
    case REG_DWORD:
        // parse bounded a dword to 0xFFFFFFFF, so the cast keeps every bit.
        return key.WriteDword(name.c_str(), static_cast<DWORD>(number_));
    case REG_QWORD:
        return key.WriteQword(name.c_str(), number_);
    case REG_SZ:
        return key.WriteString(name.c_str(), lines_[0].c_str());
    // REG_MULTI_SZ is the only other type that parse builds.
    default:
        return key.WriteMultiString(name.c_str(), listOf(lines_).c_str());
    }
}

} // namespace hxconfig
