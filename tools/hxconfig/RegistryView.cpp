#include "RegistryView.h"

#include <algorithm>

#include "Arguments.h"
#include "ToolError.h"
#include "utils/OSInfoProxy.h"

namespace hxconfig {

namespace {
const wchar_t* const viewOption = L"--view";

const RegistryView sixtyFourBitView = {KEY_WOW64_64KEY, L"64-bit view", true};
const RegistryView thirtyTwoBitView = {KEY_WOW64_32KEY, L"32-bit view", false};
const RegistryView onlyView = {0, L"32-bit view", false};
} // namespace

bool machineHasTwoViews() {
#ifdef _WIN64
    return true;
#else
    return Vornix::internal::OSInfoProxy().isWow64Process();
#endif
}

int parseRegistryViews(const std::optional<std::wstring>& word, std::vector<RegistryView>& views) {
    std::wstring which = word ? *word : L"both";
    CharLowerW(which.data());
    const bool two = machineHasTwoViews();
    if (which == L"64" && two) {
        views = {sixtyFourBitView};
    } else if (which == L"32") {
        views = {two ? thirtyTwoBitView : onlyView};
    } else if (which == L"both") {
        views = two ? std::vector<RegistryView>{sixtyFourBitView, thirtyTwoBitView} : std::vector<RegistryView>{onlyView};
    } else if (which == L"64") {
        return reportUsage(L"--view 64: this is 32-bit Windows, whose registry has one view (32)");
    } else {
        return reportUsage(L"--view takes 64, 32 or both, not \"" + which + L"\"");
    }
    return exitOk;
}

int takeViewOption(std::vector<std::wstring>& arguments, std::optional<std::wstring>& word) {
    for (auto at = arguments.begin(); at != arguments.end();) {
        if (*at != viewOption) {
            ++at;
            continue;
        }
        if (word) {
            return reportUsage(L"--view is given twice");
        }
        if (at + 1 == arguments.end()) {
            return reportUsage(L"--view needs 64, 32 or both");
        }
        word = *(at + 1);
        at = arguments.erase(at, at + 2);
    }
    return exitOk;
}

} // namespace hxconfig
