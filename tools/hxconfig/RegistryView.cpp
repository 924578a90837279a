/*
 * Describes registry views as a WOW64 access flag, a name and whether 64-bit servers read the
 * view. parseRegistryViews turns the --view word into the list of views to act on, depending on
 * whether the machine has two views. On 32-bit Windows the single view takes flag 0 but is still
 * named the 32-bit view.
 */
#include "RegistryView.h"

#include <algorithm>

#include "Arguments.h"
#include "OptionWords.h"
#include "ToolError.h"
#include "utils/OSInfoProxy.h"

namespace hxconfig {

namespace {
const wchar_t* const viewOption = L"--view";

const RegistryView sixtyFourBitView = {KEY_WOW64_64KEY, L"64-bit view", true};
const RegistryView thirtyTwoBitView = {KEY_WOW64_32KEY, L"32-bit view", false};
// 32-bit Windows has only one view, so no WOW64 flag is added to the access mask.
const RegistryView onlyView = {0, L"32-bit view", false};
} // namespace

RegistryView viewlessKey() {
    return {0, nullptr, false};
}

RegistryView ownView() {
#ifdef _WIN64
    return {0, sixtyFourBitView.name, true};
#else
    return {0, thirtyTwoBitView.name, false};
#endif
}

// A 64-bit build runs only on 64-bit Windows. A 32-bit build has two views exactly when it runs
// under WOW64.
bool machineHasTwoViews() {
#ifdef _WIN64
    return true;
#else
    return Vornix::internal::OSInfoProxy().isWow64Process();
#endif
}

int parseRegistryViews(const std::optional<std::wstring>& word, std::vector<RegistryView>& views) {
    // Lowered in place so that "BOTH" and "Both" are accepted. The refusal message still echoes
    // the word as given.
    std::wstring which = word ? *word : L"both";
    CharLowerW(which.data());
    const bool two = machineHasTwoViews();
    if (which == L"64" && two) {
        views = {sixtyFourBitView};
    } else if (which == L"32") {
        views = {two ? thirtyTwoBitView : onlyView};
    } else if (which == L"both") {
        views = two ? std::vector<RegistryView>{sixtyFourBitView, thirtyTwoBitView}
                    : std::vector<RegistryView>{onlyView};
    } else if (which == L"64") {
        return reportUsage(L"--view 64: this is 32-bit Windows, whose registry has one view (32)");
    } else {
        return reportUsage(L"--view takes 64, 32 or both, not '" + *word + L"'");
    }
    return exitOk;
}

int takeViewOption(std::vector<std::wstring>& arguments, std::optional<std::wstring>& word) {
    return takeOption(arguments, viewOption, L"64, 32 or both", word);
}

} // namespace hxconfig
