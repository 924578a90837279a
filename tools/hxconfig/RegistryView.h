#pragma once

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace hxconfig {

// One of the two registry views of 64-bit Windows. Each architecture's server reads its own:
// 64-bit clients the 64-bit view, 32-bit clients the 32-bit one (WOW6432Node). 32-bit Windows
// has the one view, which 32-bit clients read.
struct RegistryView {
    REGSAM flag;         // KEY_WOW64_64KEY or KEY_WOW64_32KEY; 0 on 32-bit Windows
    const wchar_t* name; // "64-bit view", "32-bit view"; null for a key that has no views
    bool sixtyFourBit;   // read by 64-bit servers
};

// For keys outside HKLM\SOFTWARE, which both architectures see alike.
RegistryView viewlessKey();

// The view hxconfig itself reads and writes without a view flag: its own architecture's.
RegistryView ownView();

// Whether the machine runs 64-bit Windows, i.e. has two views.
bool machineHasTwoViews();

// The views that --view WORD names (64, 32 or both), both when it is absent. On 32-bit Windows
// the one view, for 32 and both; 64 is refused. The exit status; the reason on standard error.
int parseRegistryViews(const std::optional<std::wstring>& word, std::vector<RegistryView>& views);

// Takes "--view WORD" out of arguments (it may stand anywhere, at most once). The exit status;
// the reason on standard error when the word is missing or given twice.
int takeViewOption(std::vector<std::wstring>& arguments, std::optional<std::wstring>& word);

} // namespace hxconfig
