#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace hxconfig {

// One scrambled value's two entries in an INI file, the value and its "_" header, as they were
// before a write, so that a write that went wrong puts back exactly those entries and leaves
// whatever else the file holds, such as the index a log writer keeps there meanwhile. Read and
// written through the same profile functions as the write itself.
class IniEntryBackup {
public:
    // A missing file or section is no error. A Windows error number.
    DWORD take(const std::wstring& path, const std::wstring& section, const std::wstring& name);

    // The entries back as they were: their old texts, or gone, with the section or the file
    // when the write made them. A Windows error number.
    DWORD restore() const;

private:
    struct Entry {
        std::wstring key;
        std::optional<std::wstring> text;
    };

    bool operator==(const IniEntryBackup& other) const;
    DWORD removeMadeFile() const;
    DWORD removeMadeSection() const;
    DWORD putBackEntries() const;

    std::wstring path_;
    std::wstring section_;
    bool fileExisted_ = false;
    bool sectionExisted_ = false;
    Entry value_;
    Entry header_;
};

} // namespace hxconfig
