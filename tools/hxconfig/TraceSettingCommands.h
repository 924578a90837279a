#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RegistryView.h"

namespace hxconfig {

// The plain DWORD "Enable" or "Severity" under the trace logger's provider key, the key of a
// group below it, or a component's key below that: where the logger looks whenever a trace
// session enables or disables it, each later key overriding the earlier ones.
// The key's path comes from the properties in hxconfig's own view; the value is written to or read
// from each of views.
int setTraceSetting(const std::wstring& name, const std::wstring& value,
                    const std::optional<std::wstring>& group, const std::optional<std::wstring>& component,
                    const std::vector<RegistryView>& views);
int getTraceSetting(const std::wstring& name, const std::optional<std::wstring>& group,
                    const std::optional<std::wstring>& component, const std::vector<RegistryView>& views);

} // namespace hxconfig
