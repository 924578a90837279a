#include "IniEntryBackup.h"

#include <cwchar>
#include <functional>
#include <vector>

namespace hxconfig {

namespace {
constexpr DWORD firstListChars = 4096;
// Settings files are small; a list beyond this is not what this tool was pointed at.
constexpr DWORD largestListChars = 1 << 22;
// What the profile functions answer when a list did not fit: the buffer's size less two.
constexpr DWORD cutListMargin = 2;

using ListReader = std::function<DWORD(wchar_t* buffer, DWORD chars)>;

// A list of the profile functions: texts each ended by a null, the last by two.
DWORD readList(const ListReader& read, std::vector<std::wstring>& items) {
    for (DWORD chars = firstListChars; chars <= largestListChars; chars *= 2) {
        std::vector<wchar_t> buffer(chars, L'\0');
        const DWORD length = read(buffer.data(), chars);
        if (length + cutListMargin == chars) {
            continue;
        }
        items.clear();
        for (const wchar_t* item = buffer.data(); item < buffer.data() + length && *item != L'\0';
             item += wcslen(item) + 1) {
            items.emplace_back(item);
        }
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_TOO_LARGE;
}

// Key names are not case-sensitive to the profile functions. The entry's text exactly as the
// file holds it ("key=text" in the section's list).
std::optional<std::wstring> textOf(const std::vector<std::wstring>& entries, const std::wstring& key) {
    for (const std::wstring& entry : entries) {
        const std::size_t equals = entry.find(L'=');
        if (_wcsicmp(entry.substr(0, equals).c_str(), key.c_str()) == 0) {
            return equals == std::wstring::npos ? std::wstring() : entry.substr(equals + 1);
        }
    }
    return std::nullopt;
}

bool contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    for (const std::wstring& each : names) {
        if (_wcsicmp(each.c_str(), name.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

DWORD lastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}
} // namespace

DWORD IniEntryBackup::take(const std::wstring& path, const std::wstring& section, const std::wstring& name) {
    path_ = path;
    section_ = section;
    value_ = {name, std::nullopt};
    header_ = {L"_" + name, std::nullopt};
    fileExisted_ = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    std::vector<std::wstring> sections;
    std::vector<std::wstring> entries;
    if (const DWORD error =
            readList([&](wchar_t* buffer,
                         DWORD chars) { return GetPrivateProfileSectionNamesW(buffer, chars, path.c_str()); },
                     sections)) {
        return error;
    }
    if (const DWORD error = readList(
            [&](wchar_t* buffer, DWORD chars) {
                return GetPrivateProfileSectionW(section.c_str(), buffer, chars, path.c_str());
            },
            entries)) {
        return error;
    }
    sectionExisted_ = contains(sections, section);
    value_.text = textOf(entries, value_.key);
    header_.text = textOf(entries, header_.key);
    return ERROR_SUCCESS;
}

bool IniEntryBackup::operator==(const IniEntryBackup& other) const {
    return fileExisted_ == other.fileExisted_ && sectionExisted_ == other.sectionExisted_ &&
           value_.text == other.value_.text && header_.text == other.header_.text;
}

DWORD IniEntryBackup::restore() const {
    // A file the write never reached may be one that cannot be written at all.
    IniEntryBackup now;
    if (now.take(path_, section_, value_.key) == ERROR_SUCCESS && now == *this) {
        return ERROR_SUCCESS;
    }
    if (!fileExisted_) {
        return removeMadeFile();
    }
    if (!sectionExisted_) {
        return removeMadeSection();
    }
    return putBackEntries();
}

// Nobody else makes an executable's log.ini while the tool holds its writers' mutex, and the
// writers make no root log.ini: what is there came from the write.
DWORD IniEntryBackup::removeMadeFile() const {
    if (!DeleteFileW(path_.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return GetLastError();
    }
    return ERROR_SUCCESS;
}

DWORD IniEntryBackup::removeMadeSection() const {
    if (!WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, path_.c_str())) {
        return lastErrorOr(ERROR_WRITE_FAULT);
    }
    return ERROR_SUCCESS;
}

DWORD IniEntryBackup::putBackEntries() const {
    for (const Entry* entry : {&header_, &value_}) {
        const wchar_t* text = entry->text ? entry->text->c_str() : nullptr;
        if (!WritePrivateProfileStringW(section_.c_str(), entry->key.c_str(), text, path_.c_str())) {
            return lastErrorOr(ERROR_WRITE_FAULT);
        }
    }
    return ERROR_SUCCESS;
}

} // namespace hxconfig
