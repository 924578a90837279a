#pragma once

#include <optional>
#include <string>

namespace hxconfig {

// The plain DWORD "Enable" or "Severity" under the trace logger's provider key, the key of a
// group below it, or a component's key below that: where the logger looks whenever a trace
// session enables or disables it, each later key overriding the earlier ones.
int setTraceSetting(const std::wstring& name, const std::wstring& value, const std::optional<std::wstring>& group,
                    const std::optional<std::wstring>& component);
int getTraceSetting(const std::wstring& name, const std::optional<std::wstring>& group,
                    const std::optional<std::wstring>& component);

} // namespace hxconfig
