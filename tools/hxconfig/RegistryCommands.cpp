/*
 * Carries out "reg get|set|delete KEY NAME ...". runRegistryCommand takes --view out, finds the
 * verb, parses the key, chooses the views and then dispatches. Get reads the value in every view
 * and hands all the readings to printReadings. Set and delete act on one view after another and
 * stop at the first failure, so views handled before it stay changed. Each write is checked by
 * reading it back through a newly opened key.
 */
#include "RegistryCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "CommandWords.h"
#include "RegistryPath.h"
#include "RegistryValue.h"
#include "RegistryValueText.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "ViewReadings.h"
#include "utils/CObfuscatedRegKey.h"

namespace hxconfig {

namespace {
// The largest size_t serves as the upper bound on set's word count, so no number of values goes
// over it.
constexpr std::size_t anyNumber = static_cast<std::size_t>(-1);

// The runner reads words[1] as the key and words[2] as the name, and set reads words[3] onward, so
// these counts must keep those indexes in range.
const std::vector<Verb> verbs = {
    {L"get", 2, 2, L"KEY NAME"},
    {L"set", 4, anyNumber, L"KEY NAME TYPE VALUE..."},
    {L"delete", 2, 2, L"KEY NAME"},
};

// The root is left out: subKey SOFTWARE\A with name Level gives SOFTWARE\A\Level.
std::wstring shown(const RegistryPath& path, const std::wstring& name) {
    return path.subKey + L"\\" + name;
}

// A failed Open leaves its error in the reading and skips the read. The lines stay empty unless
// the read succeeds, and the value's type is discarded.
ViewReading read(const RegistryPath& path, const std::wstring& name, const RegistryView& view) {
    ViewReading reading{view, ERROR_SUCCESS, {}};
    Vornix::CObfuscatedRegKey key;
    DWORD type = 0;
    reading.error = key.Open(path.root, path.subKey.c_str(), KEY_READ | view.flag);
    if (reading.error == ERROR_SUCCESS) {
        reading.error = readValueText(key, name.c_str(), type, reading.lines);
    }
    return reading;
}

// Each view is read on its own, so a missing key in one view does not stop the others. The exit
// status comes from printReadings.
int get(const RegistryPath& path, const std::wstring& name, const std::vector<RegistryView>& views) {
    std::vector<ViewReading> readings;
    for (const auto& view : views) {
        readings.push_back(read(path, name, view));
    }
    return printReadings(shown(path, name), readings);
}

// Through a key of its own, as the product would read the value.
bool readsBack(const RegistryPath& path, const std::wstring& name, const RegistryValue& value,
               const RegistryView& view) {
    Vornix::CObfuscatedRegKey key;
    DWORD type = 0;
    std::vector<std::wstring> lines;
    // All four must hold. For numbers, the comparison is with the decimal text that RegistryValue
    // keeps as its lines.
    return key.Open(path.root, path.subKey.c_str(), KEY_READ | view.flag) == ERROR_SUCCESS &&
           readValueText(key, name.c_str(), type, lines) == ERROR_SUCCESS && type == value.type() &&
           lines == value.lines();
}

// Views of a viewless key have no name, so their messages carry no view phrase.
std::wstring inView(const RegistryView& view) {
    return view.name == nullptr ? std::wstring() : std::wstring(L" in the ") + view.name;
}

// Create opens the key or makes it as a nonvolatile key. A nonzero DWORD from Create or writeTo is
// a system error code passed to reportError.
int setIn(const RegistryPath& path, const std::wstring& name, const RegistryValue& value,
          const RegistryView& view) {
    Vornix::CObfuscatedRegKey key;
    if (const DWORD error = key.Create(path.root, path.subKey.c_str(), nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(L"cannot create " + path.subKey + inView(view), error);
    }
    if (const DWORD error = value.writeTo(key, name)) {
        return reportError(L"cannot write " + shown(path, name) + inView(view), error);
    }
    if (!readsBack(path, name, value, view)) {
        return reportFailure(shown(path, name) + inView(view) + L" does not read back as written");
    }
    return exitOk;
}

// The type is words[3] and the values are words[4] onward. The value is parsed before any view is
// touched, so a bad value writes nothing.
int set(const RegistryPath& path, const Arguments& words, const std::vector<RegistryView>& views) {
    std::optional<RegistryValue> value;
    if (const int status = RegistryValue::parse(words[3], Arguments(words.begin() + 4, words.end()), value)) {
        return status;
    }
    for (const auto& view : views) {
        if (const int status = setIn(path, words[2], *value, view)) {
            return status;
        }
    }
    printViewsTouched(L"written", views);
    return exitOk;
}

// A missing key or value is reported as an error, not passed over as nothing to delete.
int removeIn(const RegistryPath& path, const std::wstring& name, const RegistryView& view) {
    Vornix::CObfuscatedRegKey key;
    if (const DWORD error = key.Open(path.root, path.subKey.c_str(), KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(L"cannot open " + path.subKey + inView(view), error);
    }
    if (const DWORD error = key.DeleteValue(name.c_str())) {
        return reportError(L"cannot delete " + shown(path, name) + inView(view), error);
    }
    return exitOk;
}

// Stops at the first view that fails. The views deleted before it stay deleted.
int remove(const RegistryPath& path, const std::wstring& name, const std::vector<RegistryView>& views) {
    for (const auto& view : views) {
        if (const int status = removeIn(path, name, view)) {
            return status;
        }
    }
    printViewsTouched(L"deleted", views);
    return exitOk;
}

// Only HKLM\SOFTWARE is kept apart per architecture; elsewhere both read the same key.
bool hasViews(const RegistryPath& path) {
    const std::wstring lower = lowerCaseWord(path.subKey);
    // rfind(..., 0) == 0 is a starts-with test. "Software\Foo" matches, but "SoftwareX" does not,
    // because the prefix includes the backslash.
    return path.root == HKEY_LOCAL_MACHINE && (lower == L"software" || lower.rfind(L"software\\", 0) == 0);
}

// For keys outside HKLM\SOFTWARE, any --view is refused and the one viewless key is used.
int viewsFor(const RegistryPath& path, const std::optional<std::wstring>& viewWord,
             std::vector<RegistryView>& views) {
    if (hasViews(path)) {
        return parseRegistryViews(viewWord, views);
    }
    if (viewWord) {
        return reportUsage(
            L"--view goes with keys under HKLM\\SOFTWARE, the only ones kept apart per architecture");
    }
    views = {viewlessKey()};
    return exitOk;
}
} // namespace

// --view is taken out first so it may stand anywhere and is not counted as one of the verb's
// words.
int runRegistryCommand(const Arguments& arguments) {
    Arguments words = arguments;
    std::optional<std::wstring> viewWord;
    const Verb* verb = nullptr;
    if (const int status = takeViewOption(words, viewWord)) {
        return status;
    }
    if (const int status = findVerb(L"reg", words, verbs, verb)) {
        return status;
    }
    const auto path = parseRegistryPath(words[1]);
    if (!path) {
        return reportUsage(quoted(words[1]) +
                           L" is not a registry key such as HKLM\\SOFTWARE\\Halvex\\Logging");
    }
    std::vector<RegistryView> views;
    if (const int status = viewsFor(*path, viewWord, views)) {
        return status;
    }
    if (words[0] == L"get") {
        return get(*path, words[2], views);
    }
    if (words[0] == L"delete") {
        return remove(*path, words[2], views);
    }
    // findVerb accepts only the three verbs, so anything that is not get or delete is set.
    return set(*path, words, views);
}

} // namespace hxconfig
