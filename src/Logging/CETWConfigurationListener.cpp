/*
 * Applies trace-session control and registry overrides to one attached CETWLogging.
 * OnConfigurationChange first puts the session's switch and level on the logger. It then reads the
 * provider key, the group sub-key and the component sub-key, in that order, through
 * ApplyRegistrySettings, so a later key's values replace earlier ones. Until AttachLogger has run,
 * every change is ignored.
 */
#include "Logging/CETWConfigurationListener.h"

#include <new>

#include "Logging/CETWLogging.h"
#include "utils/CRegKey.h"

namespace ETWLogging {

namespace {
// Without a group the component path starts with its separator, and the group's key is the
// provider key itself.
std::wstring SubKey(const std::wstring& key, const std::wstring& relative) {
    // Leading separators are skipped, and an empty relative path maps back to the provider key.
    // Example: key P with group "" gives P, and with component \mod it gives P\mod.
    const size_t start = relative.find_first_not_of(L'\\');
    return start == std::wstring::npos ? key : key + L'\\' + relative.substr(start);
}
} // namespace

CETWConfigurationListener::CETWConfigurationListener(const internal::ETWAppProperties& properties)
    : properties_(properties) {}

bool CETWConfigurationListener::AttachLogger(CETWLogging* logger) {
    // Only the first non-null logger is kept, and a second attach fails, so one listener never
    // steers two loggers.
    if (logger_ != nullptr || logger == nullptr) {
        return false;
    }
    logger_ = logger;
    return true;
}

void CETWConfigurationListener::GetProviderKey(HKEY& root, std::wstring& path) {
    root = properties_.RegistryRoot();
    path = properties_.ProviderKeyPath();
}

void CETWConfigurationListener::OnConfigurationChange(bool enabled, DWORD level, DWORD /*flags*/) {
    if (logger_ == nullptr) {
        return;
    }
    logger_->SetEnabled(enabled);
    logger_->SetSeverity(level);
    try {
        HKEY root = nullptr;
        std::wstring providerKey;
        GetProviderKey(root, providerKey);
        std::wstring group;
        std::wstring componentPath;
        logger_->GetGroup(group);
        logger_->GetComponentPath(componentPath);
        ApplyRegistrySettings(root, providerKey);
        // With an empty group this reads the provider key a second time, with the same result.
        ApplyRegistrySettings(root, SubKey(providerKey, group));
        ApplyRegistrySettings(root, SubKey(providerKey, componentPath));
    } catch (const std::bad_alloc&) {
        // The session's own switch and level stay in force.
    }
}

void CETWConfigurationListener::ApplyRegistrySettings(HKEY root, const std::wstring& path) {
    if (logger_ == nullptr) {
        return;
    }
    Vornix::CRegKey key;
    // A missing or unopenable key leaves the current settings as they are.
    if (key.Open(root, path.c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS) {
        return;
    }
    DWORD value = 0;
    // Each value is applied only if it can be read, so a key may override just one of the two.
    if (key.ReadDword(ENABLE_VALUE, value) == ERROR_SUCCESS) {
        logger_->SetEnabled(value != 0);
    }
    if (key.ReadDword(SEVERITY_VALUE, value) == ERROR_SUCCESS) {
        logger_->SetSeverity(value);
    }
}

} // namespace ETWLogging
