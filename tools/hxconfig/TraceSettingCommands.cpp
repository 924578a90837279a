/*
 * Reads or writes the trace logger's Enable or Severity DWORD under its provider key, extended by
 * the group and component when given, in each chosen view. set checks the setting name, then the
 * value, then the key before writing anything, and it reads each write back. get collects one
 * reading per view, warns about values the logger would replace, and fails only when no view has
 * the value.
 */
#include "TraceSettingCommands.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include <windows.h>

#include "Arguments.h"
#include "ConsoleText.h"
#include "Logging/CETWConfigurationListener.h"
#include "Logging/ETWAppProperties.h"
#include "Logging/LogLevels.h"
#include "NumberText.h"
#include "ToolError.h"
#include "ViewReadings.h"
#include "WordSuggestion.h"
#include "utils/CRegKey.h"

namespace hxconfig {

namespace {
using ETWLogging::CETWConfigurationListener;

// A setting's value name and the inclusive range that set accepts.
struct TraceSetting {
    const wchar_t* name;
    DWORD min;
    DWORD max;
};

// Enable is a switch; the logger clamps any Severity to its levels 1 to 6.
const TraceSetting traceSettings[] = {
    {CETWConfigurationListener::ENABLE_VALUE, 0, 1},
    {CETWConfigurationListener::SEVERITY_VALUE, ETWLogging::LOG_LEVEL_NORMAL,
     ETWLogging::LOG_LEVEL_INFORMATION2},
};

// The name is matched case-insensitively. setting points into the static table.
int findSetting(const std::wstring& name, const TraceSetting*& setting) {
    for (const TraceSetting& each : traceSettings) {
        if (_wcsicmp(each.name, name.c_str()) == 0) {
            setting = &each;
            return exitOk;
        }
    }
    return reportUsage(L"\"" + name + L"\" is no trace setting; the settings are Enable and Severity" +
                       hxtools::didYouMean(name, {CETWConfigurationListener::ENABLE_VALUE,
                                                  CETWConfigurationListener::SEVERITY_VALUE}));
}

// parseUnsigned enforces the maximum and the minimum is checked here: Enable 2 is refused because
// it is above 1.
int parseValue(const TraceSetting& setting, const std::wstring& text, DWORD& value) {
    const auto number = parseUnsigned(text, setting.max);
    if (!number || *number < setting.min) {
        return reportUsage(std::wstring(setting.name) + L" takes a number from " +
                           std::to_wstring(setting.min) + L" to " + std::to_wstring(setting.max) + L"; \"" +
                           text + L"\" is refused and nothing was written");
    }
    value = static_cast<DWORD>(*number);
    return exitOk;
}

// The key the product's own listener reads for the properties the product loads.
int settingsKeyOf(const std::optional<std::wstring>& group, const std::optional<std::wstring>& component,
                  HKEY& root, std::wstring& path) {
    // A null name loads the default application's properties, and the listener built on them
    // supplies the same provider key the product reads.
    ETWLogging::internal::ETWAppProperties properties;
    if (!properties.Initialize(nullptr)) {
        return reportFailure(L"the trace logger's properties do not load, so no trace logger is built: " +
                             properties.FailureReason());
    }
    CETWConfigurationListener(properties).GetProviderKey(root, path);
    if (group) {
        // Group and component are appended in that order: provider key P, group _no_group and
        // component dllhost give P\_no_group\dllhost.
        path += L'\\' + *group;
    }
    if (component) {
        path += L'\\' + *component;
    }
    return exitOk;
}

// The listener takes any Enable but 0 as on and clamps Severity to its levels: both amount to
// the nearest end of the range.
void warnWhenOutside(const TraceSetting& setting, DWORD value) {
    if (value >= setting.min && value <= setting.max) {
        return;
    }
    // For example, Enable 5 reads "replaces it with 1".
    hxtools::writeLine(stderr, L"hxconfig: warning: " + std::wstring(setting.name) + L" is outside " +
                                   std::to_wstring(setting.min) + L" to " + std::to_wstring(setting.max) +
                                   L"; the logger replaces it with " +
                                   std::to_wstring(std::clamp(value, setting.min, setting.max)));
}

std::wstring shown(const std::wstring& path, const TraceSetting& setting) {
    return L"HKLM\\" + path + L" \"" + setting.name + L"\"";
}

// The views here come from parseRegistryViews, which names each one.
std::wstring inView(const RegistryView& view) {
    return std::wstring(L" in the ") + view.name;
}

// The key is created or opened with write access. A separate key opened with query access alone
// then confirms the DWORD.
int writeIn(HKEY root, const std::wstring& path, const TraceSetting& setting, DWORD value,
            const RegistryView& view) {
    Vornix::CRegKey key;
    if (const DWORD error = key.Create(root, path.c_str(), nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE | view.flag)) {
        return reportError(L"cannot create HKLM\\" + path + inView(view), error);
    }
    if (const DWORD error = key.WriteDword(setting.name, value)) {
        return reportError(L"cannot write " + shown(path, setting) + inView(view), error);
    }
    // The way the logger reads it: query access, a REG_DWORD.
    Vornix::CRegKey reader;
    DWORD read = 0;
    if (reader.Open(root, path.c_str(), KEY_QUERY_VALUE | view.flag) != ERROR_SUCCESS ||
        reader.ReadDword(setting.name, read) != ERROR_SUCCESS || read != value) {
        return reportFailure(shown(path, setting) + inView(view) + L" does not read back as written");
    }
    return exitOk;
}

// The error comes from Open or ReadDword, whichever fails first. The warning about an out-of-range
// value is printed as each view is read, before printReadings prints its output.
ViewReading readIn(HKEY root, const std::wstring& path, const TraceSetting& setting,
                   const RegistryView& view) {
    ViewReading reading{view, ERROR_SUCCESS, {}};
    Vornix::CRegKey key;
    DWORD value = 0;
    reading.error = key.Open(root, path.c_str(), KEY_QUERY_VALUE | view.flag);
    if (reading.error == ERROR_SUCCESS) {
        reading.error = key.ReadDword(setting.name, value);
    }
    if (reading.error == ERROR_SUCCESS) {
        reading.lines.push_back(std::to_wstring(value));
        warnWhenOutside(setting, value);
    }
    return reading;
}
} // namespace

// No view is written until the name, value and key have all passed their checks. The first view
// that fails stops the loop, and the views written before it keep the new value.
int setTraceSetting(const std::wstring& name, const std::wstring& text,
                    const std::optional<std::wstring>& group, const std::optional<std::wstring>& component,
                    const std::vector<RegistryView>& views) {
    const TraceSetting* setting = nullptr;
    DWORD value = 0;
    HKEY root = nullptr;
    std::wstring path;
    if (const int status = findSetting(name, setting)) {
        return status;
    }
    if (const int status = parseValue(*setting, text, value)) {
        return status;
    }
    if (const int status = settingsKeyOf(group, component, root, path)) {
        return status;
    }
    for (const auto& view : views) {
        if (const int status = writeIn(root, path, *setting, value, view)) {
            return status;
        }
    }
    printViewsTouched(L"written", views);
    return exitOk;
}

int getTraceSetting(const std::wstring& name, const std::optional<std::wstring>& group,
                    const std::optional<std::wstring>& component, const std::vector<RegistryView>& views) {
    const TraceSetting* setting = nullptr;
    HKEY root = nullptr;
    std::wstring path;
    if (const int status = findSetting(name, setting)) {
        return status;
    }
    if (const int status = settingsKeyOf(group, component, root, path)) {
        return status;
    }
    std::vector<ViewReading> readings;
    for (const auto& view : views) {
        readings.push_back(readIn(root, path, *setting, view));
    }
    // The command fails only when every view failed. A view that lacks the value just shows in the
    // readings.
    if (std::all_of(readings.begin(), readings.end(),
                    [](const ViewReading& each) { return each.error != ERROR_SUCCESS; })) {
        return reportFailure(L"no DWORD " + shown(path, *setting) + L" in " + viewsText(views) +
                             L": the keys above it and the session decide");
    }
    return printReadings(shown(path, *setting), readings);
}

} // namespace hxconfig
