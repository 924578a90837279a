/*
 * Loads the trace logger's properties for a named application, or the default one when none is
 * named. It prints each property as a "name: value" line on standard output. When loading fails,
 * it prints the failure reason instead.
 */
#include "TracePropertiesCommand.h"

#include <cstdio>

#include <windows.h>

#include "Arguments.h"
#include "ConsoleText.h"
#include "Logging/ETWAppProperties.h"
#include "ToolError.h"

namespace hxconfig {

namespace {
using ETWLogging::internal::ETWAppProperties;

std::wstring idText(const GUID& id) {
    wchar_t text[40] = {};
    // The braced GUID form is 38 characters plus a NUL, so 40 wide characters hold it.
    StringFromGUID2(id, text, 40);
    return text;
}

void print(const wchar_t* name, const std::wstring& value) {
    hxtools::writeLine(stdout, std::wstring(name) + L": " + value);
}

// When the settings key path equals the application's key path, the source is shown as that key
// under HKLM. Any other path is reported as built-in values.
std::wstring source(ETWAppProperties& properties) {
    std::wstring applicationKey;
    properties.GetApplicationKeyPath(applicationKey);
    return properties.SettingsKeyPath() == applicationKey
               ? L"HKLM\\" + applicationKey
               : L"built-in values (no key HKLM\\" + applicationKey + L")";
}

void printAll(ETWAppProperties& properties) {
    print(L"application", properties.ApplicationName());
    print(L"source", source(properties));
    print(L"provider id", idText(properties.ProviderId()));
    print(L"provider key", L"HKLM\\" + properties.ProviderKeyPath());
    print(L"session id", idText(properties.TraceSessionId()));
    print(L"session name", properties.TraceSessionName());
    print(L"owner mutex", properties.OwnerMutexName());
    print(L"controller path", properties.ControllerPath());
    print(L"controller key", L"HKLM\\" + properties.ControllerKeyPath());
    print(L"settings key", L"HKLM\\" + properties.SettingsKeyPath());
    print(L"log folder", properties.LogFolder());
    print(L"trace folder", properties.TraceFolder());
    print(L"trace file", properties.TraceFile());
}
} // namespace

int showTraceProperties(const std::optional<std::wstring>& application) {
    ETWAppProperties properties;
    // A null name asks for the default application. ApplicationName is still used in the message
    // when loading fails.
    if (!properties.Initialize(application ? application->c_str() : nullptr)) {
        return reportFailure(L"the trace logger's properties for " + properties.ApplicationName() +
                             L" do not load, so no trace logger would be built: " +
                             properties.FailureReason());
    }
    printAll(properties);
    return exitOk;
}

} // namespace hxconfig
