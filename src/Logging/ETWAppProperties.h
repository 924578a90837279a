#pragma once

#include <string>

#include <windows.h>

namespace Vornix {
class CRegKey;
}

namespace ETWLogging::internal {

// Where the trace logger and its session take their settings from, read once per application.
// Only the application name, the provider id, the registry root and the provider key steer this
// library; the session's own settings are kept for whoever runs the session.
class ETWAppProperties {
public:
    static const GUID DEFAULT_SESSION_ID;
    static const GUID DEFAULT_PROVIDER_ID;
    static const wchar_t* const DEFAULT_APPLICATION; // "TRV"
    static const wchar_t* const REGISTRY_BASE;       // "SOFTWARE\Halvex.logging"
    static const wchar_t* const TRACE_FILE_NAME;     // "hxlogs.etl"

    // registryRoot: the hive that holds the application keys and the provider key. The key stays
    // owned by the caller and must outlive every copy.
    explicit ETWAppProperties(HKEY registryRoot = HKEY_LOCAL_MACHINE);
    ETWAppProperties(const ETWAppProperties&) = default;
    ETWAppProperties& operator=(const ETWAppProperties&) = default;
    virtual ~ETWAppProperties() = default;

    // Once per object: a second call answers false. Null or empty names the default application.
    virtual bool Initialize(const wchar_t* applicationName);
    // The common application-data folder, created if missing. A Windows error number.
    virtual DWORD GetDataFolder(std::wstring& folder);
    virtual bool LoadFromRegistry(const std::wstring& dataFolder, HKEY applicationKey);
    // Built-in values, for the default application only.
    virtual bool LoadDefaults(const std::wstring& dataFolder);
    virtual void GetTraceFileName(std::wstring& name);
    virtual void GetRegistryBase(std::wstring& base);
    // The registry base, the application name and, when given, a sub-key.
    virtual void GetApplicationKeyPath(std::wstring& path, const wchar_t* subKey = nullptr);

    const std::wstring& ApplicationName() const { return applicationName_; }
    const std::wstring& DataFolder() const { return dataFolder_; }
    const GUID& TraceSessionId() const { return traceSessionId_; }
    const std::wstring& TraceSessionName() const { return traceSessionName_; }
    const GUID& ProviderId() const { return providerId_; }
    const std::wstring& OwnerMutexName() const { return ownerMutexName_; }
    const std::wstring& LogFolder() const { return logFolder_; }
    const std::wstring& TraceFolder() const { return traceFolder_; }
    const std::wstring& TraceFile() const { return traceFile_; }
    const std::wstring& ControllerPath() const { return controllerPath_; }
    HKEY RegistryRoot() const { return registryRoot_; }
    const std::wstring& SettingsKeyPath() const { return settingsKeyPath_; }
    const std::wstring& ControllerKeyPath() const { return controllerKeyPath_; }
    const std::wstring& ProviderKeyPath() const { return providerKeyPath_; }
    const std::wstring& LoggingKeyPath() const { return loggingKeyPath_; }
    // Why the last Initialize or load failed, for people: empty after a success.
    const std::wstring& FailureReason() const { return failure_; }

private:
    bool LoadAll(const std::wstring& dataFolder, HKEY applicationKey);
    bool OpenSubKey(HKEY applicationKey, const wchar_t* name, Vornix::CRegKey& key);
    bool ReadText(Vornix::CRegKey& key, const wchar_t* subKey, const wchar_t* name, std::wstring& text);
    bool ReadId(Vornix::CRegKey& key, const wchar_t* subKey, const wchar_t* name, GUID& id);
    bool Fail(const std::wstring& reason);
    void SetFolders(const std::wstring& dataFolder, const std::wstring& logPath, const std::wstring& etlPath);

    std::wstring applicationName_;
    std::wstring dataFolder_;
    GUID traceSessionId_ = DEFAULT_SESSION_ID;
    std::wstring traceSessionName_;
    GUID providerId_ = DEFAULT_PROVIDER_ID;
    std::wstring ownerMutexName_;
    std::wstring logFolder_;
    std::wstring traceFolder_;
    std::wstring traceFile_;
    std::wstring controllerPath_;
    HKEY registryRoot_;
    std::wstring settingsKeyPath_;
    std::wstring controllerKeyPath_;
    std::wstring providerKeyPath_;
    std::wstring loggingKeyPath_;
    std::wstring failure_;
};

} // namespace ETWLogging::internal
