#include "BlockListCommands.h"

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "ConsoleText.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "ViewReadings.h"
#include "dll/BlockListKey.h"
#include "dll/KnownLibraries.h"
#include "utils/CObfuscatedRegKey.h"
#include "utils/UniqueResource.h"

namespace hxconfig {

namespace {
using Corvane::BlockListKey;

// words excludes the verb: blocked takes only DLL, while block and unblock take DLL VERSION. So
// "block a.dll" has one word of two and reports "block DLL VERSION: a word is missing", and
// "blocked a.dll 1.0" names '1.0', which is words[wanted], the first extra word.
int checkCount(const std::wstring& verb, const Arguments& words) {
    const std::size_t wanted = verb == L"blocked" ? 1 : 2;
    const std::wstring operands = verb == L"blocked" ? L" DLL" : L" DLL VERSION";
    if (words.size() < wanted) {
        return reportUsage(verb + operands + L": a word is missing");
    }
    if (words.size() > wanted) {
        return reportUsage(L"'" + words[wanted] + L"' is one word too many for " + verb + operands);
    }
    return exitOk;
}

// The loader looks a library up by its bare file name, so nothing else can ever match.
int checkLibraryName(const std::wstring& library) {
    if (library.empty()) {
        return reportUsage(L"the library name is empty");
    }
    // Any backslash is refused, as in "sub\a.dll".
    if (library.find(L'\\') != std::wstring::npos) {
        return reportUsage(L"\"" + library +
                           L"\" is not a file name: the block list names libraries without a folder");
    }
    return exitOk;
}

// The loader's test: a value named after the version that holds the same text.
bool readsBack(const std::wstring& path, const std::wstring& version, const RegistryView& view) {
    // Opens the key again with read access only, so the check goes through a fresh read rather
    // than the handle that wrote. A missing key or value counts as not read back.
    Vornix::CObfuscatedRegKey key;
    std::wstring entry;
    return key.Open(BlockListKey::root(), path.c_str(), KEY_READ | view.flag) == ERROR_SUCCESS &&
           key.ReadString(version.c_str(), entry) == ERROR_SUCCESS && BlockListKey::blocks(version, entry);
}

std::wstring inView(const RegistryView& view) {
    return std::wstring(L" in the ") + view.name;
}

// Creates the library's key if it is absent and stores the version both as the value name and as
// its text. It then confirms the entry through readsBack, and the first failing step ends with its
// status.
int blockIn(const std::wstring& library, const std::wstring& version, const RegistryView& view) {
    const std::wstring path = BlockListKey::pathOf(library);
    Vornix::CObfuscatedRegKey key;
    if (const DWORD error = key.Create(BlockListKey::root(), path.c_str(), nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(L"cannot create " + path + inView(view), error);
    }
    if (const DWORD error = key.WriteString(version.c_str(), version.c_str())) {
        return reportError(L"cannot block " + library + L" " + version + inView(view), error);
    }
    if (!readsBack(path, version, view)) {
        return reportFailure(path + L"\\" + version + inView(view) + L" does not read back as written");
    }
    return exitOk;
}

int unblockIn(const std::wstring& library, const std::wstring& version, const RegistryView& view) {
    const std::wstring path = BlockListKey::pathOf(library);
    Vornix::CObfuscatedRegKey key;
    // Opens rather than creates, so unblocking a library that has no key reports the open error
    // instead of leaving an empty key behind.
    if (const DWORD error = key.Open(BlockListKey::root(), path.c_str(), KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(L"cannot open " + path + inView(view), error);
    }
    if (const DWORD error = key.DeleteValue(version.c_str())) {
        return reportError(L"cannot unblock " + library + L" " + version + inView(view), error);
    }
    return exitOk;
}

int change(const std::wstring& verb, const std::wstring& library, const std::wstring& version,
           const std::vector<RegistryView>& views) {
    // Only block is refused for a known library, so unblock can still remove such an entry. The
    // name is lower-cased before the lookup, so A.DLL and a.dll are treated alike.
    if (verb == L"block" && Corvane::KnownLibraries::contains(BlockListKey::lowerCase(library))) {
        return reportFailure(library +
                             L" is never checked against the block list; an entry would have no effect");
    }
    // Views are changed in order and the first failure stops the loop. Views earlier in the list
    // therefore stay changed, and the summary of touched views is printed only when every view
    // succeeds.
    for (const auto& view : views) {
        if (const int status =
                verb == L"block" ? blockIn(library, version, view) : unblockIn(library, version, view)) {
            return status;
        }
    }
    printViewsTouched(verb == L"block" ? L"blocked" : L"unblocked", views);
    return exitOk;
}

// Enumerates by index until RegEnumValueW returns anything but success, normally when the names
// run out. length is reset on each pass because the call overwrites it with the name's length,
// which then sizes the string.
std::vector<std::wstring> valueNames(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD length = 16384;
        if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return names;
        }
        names.emplace_back(name, length);
    }
}

// The versions that are blocked in the view: values whose scrambled text equals their name.
ViewReading blockedIn(const std::wstring& library, const RegistryView& view) {
    ViewReading reading{view, ERROR_SUCCESS, {}};
    const std::wstring path = BlockListKey::pathOf(library);
    Vornix::UniqueRegKey raw;
    Vornix::CObfuscatedRegKey key;
    reading.error = static_cast<DWORD>(
        RegOpenKeyExW(BlockListKey::root(), path.c_str(), 0, KEY_READ | view.flag, raw.put()));
    if (reading.error == ERROR_SUCCESS) {
        reading.error = key.Open(BlockListKey::root(), path.c_str(), KEY_READ | view.flag);
    }
    if (reading.error == ERROR_FILE_NOT_FOUND) {
        reading.error = ERROR_SUCCESS; // no key: nothing blocked
    }
    for (const auto& name :
         reading.error == ERROR_SUCCESS ? valueNames(raw.get()) : std::vector<std::wstring>()) {
        std::wstring data;
        if (key.ReadString(name.c_str(), data) == ERROR_SUCCESS && BlockListKey::blocks(name, data)) {
            reading.lines.push_back(name);
        }
    }
    return reading;
}

// Builds one reading per view, in view order, and prints them all together under the library's key
// path.
int listBlocked(const std::wstring& library, const std::vector<RegistryView>& views) {
    std::vector<ViewReading> readings;
    for (const auto& view : views) {
        readings.push_back(blockedIn(library, view));
    }
    return printReadings(BlockListKey::pathOf(library), readings);
}
} // namespace

// Works on a copy so the option can be removed from it. The view word is parsed only after the
// count and name checks, so a mistake in the words is reported first. words[1] is read only for
// block and unblock, whose count check required two words.
int runBlockListCommand(const std::wstring& verb, const Arguments& arguments) {
    Arguments words = arguments;
    std::optional<std::wstring> viewWord;
    std::vector<RegistryView> views;
    if (const int status = takeViewOption(words, viewWord)) {
        return status;
    }
    if (const int status = checkCount(verb, words)) {
        return status;
    }
    if (const int status = checkLibraryName(words[0])) {
        return status;
    }
    if (const int status = parseRegistryViews(viewWord, views)) {
        return status;
    }
    return verb == L"blocked" ? listBlocked(words[0], views) : change(verb, words[0], words[1], views);
}

} // namespace hxconfig
