#pragma once

#include <string>

#include <windows.h>

#include "Logging/ETWAppProperties.h"
#include "Logging/LoggingConfigListenerIf.h"

namespace ETWLogging {

class CETWLogging;

// Steers a trace logger: a session's switch and level first, then the plain DWORDs "Enable" and
// "Severity" under the provider key, its group sub-key and its component sub-key, each later key
// overriding the earlier ones. So an operator can keep a component quiet or verbose whatever
// level the session asks for.
class CETWConfigurationListener : public LoggingConfigListenerIf {
public:
    static constexpr const wchar_t* ENABLE_VALUE = L"Enable";
    static constexpr const wchar_t* SEVERITY_VALUE = L"Severity";

    explicit CETWConfigurationListener(const internal::ETWAppProperties& properties);

    void OnConfigurationChange(bool enabled, DWORD level, DWORD flags) override;
    bool AttachLogger(CETWLogging* logger) override;
    virtual void GetProviderKey(HKEY& root, std::wstring& path);
    virtual void ApplyRegistrySettings(HKEY root, const std::wstring& path);

private:
    internal::ETWAppProperties properties_;
    CETWLogging* logger_ = nullptr;
};

} // namespace ETWLogging
