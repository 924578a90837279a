#include "ViewReadings.h"

#include <algorithm>
#include <cstdio>

#include "Arguments.h"
#include "ConsoleText.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
bool allAgree(const std::vector<ViewReading>& readings) {
    return std::all_of(readings.begin(), readings.end(), [&](const ViewReading& each) {
        return each.error == readings.front().error && each.lines == readings.front().lines;
    });
}

std::vector<RegistryView> viewsOf(const std::vector<ViewReading>& readings) {
    std::vector<RegistryView> views;
    for (const auto& reading : readings) {
        views.push_back(reading.view);
    }
    return views;
}

std::wstring shortViewName(const RegistryView& view) {
    const std::wstring name = view.name;
    return name.substr(0, name.find(L' '));
}

void printSideBySide(const std::vector<ViewReading>& readings) {
    for (const auto& reading : readings) {
        const std::wstring label = reading.view.name + std::wstring(L": ");
        if (reading.error != ERROR_SUCCESS) {
            hxtools::writeLine(stdout, label + L"(none: error " + std::to_wstring(reading.error) + L")");
        }
        for (const auto& line : reading.lines) {
            hxtools::writeLine(stdout, label + line);
        }
    }
}
} // namespace

std::wstring viewsText(const std::vector<RegistryView>& views) {
    if (views.front().name == nullptr) {
        return L"the registry";
    }
    if (views.size() == 1) {
        return std::wstring(L"the ") + views.front().name;
    }
    std::wstring text = L"the ";
    for (std::size_t at = 0; at < views.size(); ++at) {
        text += (at == 0 ? L"" : at + 1 == views.size() ? L" and " : L", ") + shortViewName(views[at]);
    }
    return text + L" views";
}

void printViewsTouched(const std::wstring& done, const std::vector<RegistryView>& views) {
    if (views.front().name != nullptr) {
        hxtools::writeLine(stdout, done + L" in " + viewsText(views));
    }
}

int printReadings(const std::wstring& what, const std::vector<ViewReading>& readings) {
    const bool agree = allAgree(readings);
    if (agree && readings.front().error != ERROR_SUCCESS) {
        return reportError(L"cannot read " + what + L" in " + viewsText(viewsOf(readings)),
                           readings.front().error);
    }
    if (!agree) {
        printSideBySide(readings);
        return exitOk;
    }
    for (const auto& line : readings.front().lines) {
        hxtools::writeLine(stdout, line);
    }
    if (readings.front().view.name != nullptr) {
        hxtools::writeLine(stderr, L"hxconfig: read from " + viewsText(viewsOf(readings)) +
                                       (readings.size() > 1 ? L", which agree" : L""));
    }
    return exitOk;
}

} // namespace hxconfig
