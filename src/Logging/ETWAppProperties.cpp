/*
 * Loads the trace session, provider and controller settings for one application name. They come
 * from scrambled values under a per-application registry key or, only for the default application,
 * from built-in values. Initialize chooses the name, finds the common application-data folder and
 * opens the application key. LoadFromRegistry fills a copy through LoadAll, so a partial read
 * never reaches these members. Each failing step stores a one-line reason through Fail and returns
 * false; an out-of-memory exception also returns false.
 */
#include "Logging/ETWAppProperties.h"

#include <new>

#include "Logging/LogFileLayout.h"
#include "Logging/LoggingMechanism.h"
#include "utils/CObfuscatedRegKey.h"
#include "utils/CRegKey.h"
#include "utils/UniqueResource.h"

namespace ETWLogging::internal {

namespace {
const wchar_t* const DEFAULT_SESSION_NAME = L"Halvex.{E4367DA7-2B80-47f3-86D2-7626A18FC6F4}";
const wchar_t* const DEFAULT_OWNER_MUTEX = L"Global\\Halvex.{0696D115-BE52-46c3-BFEE-D73A305B6581}";
const wchar_t* const DEFAULT_LOG_PATH = L"\\Halvex\\HXLOGS";
const wchar_t* const DEFAULT_ETL_PATH = L"\\Halvex\\HXLOGS\\ETW";
const wchar_t* const SESSION_KEY = L"Session";
const wchar_t* const PROVIDER_KEY = L"Provider";
const wchar_t* const CONTROLLER_KEY = L"Controller";

// A key that did not open reads like one without the value.
std::wstring ReadOr(Vornix::CRegKey& key, const wchar_t* name, const wchar_t* fallback) {
    std::wstring text;
    // Any non-zero code from ReadString, not only a missing value, selects the fallback.
    return key.ReadString(name, text) == ERROR_SUCCESS ? text : fallback;
}
} // namespace

const GUID ETWAppProperties::DEFAULT_SESSION_ID = {
    0x491FB070, 0x54CC, 0x11E0, {0xB8, 0xAF, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
const GUID ETWAppProperties::DEFAULT_PROVIDER_ID = {
    0xE16CA450, 0x55CC, 0x11E0, {0xB8, 0xAF, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66}};
const wchar_t* const ETWAppProperties::DEFAULT_APPLICATION = L"TRV";
const wchar_t* const ETWAppProperties::REGISTRY_BASE = L"SOFTWARE\\Halvex.logging";
const wchar_t* const ETWAppProperties::TRACE_FILE_NAME = L"hxlogs.etl";

ETWAppProperties::ETWAppProperties(HKEY registryRoot) : registryRoot_(registryRoot) {}

bool ETWAppProperties::Initialize(const wchar_t* applicationName) {
    try {
        // A non-empty name marks an earlier call, so the properties load at most once per object.
        if (!applicationName_.empty()) {
            return Fail(L"the properties are initialised already");
        }
        failure_.clear();
        // A null or empty name falls back to the default application, the only name with built-in
        // values.
        applicationName_ =
            applicationName != nullptr && *applicationName != L'\0' ? applicationName : DEFAULT_APPLICATION;
        if (dataFolder_.empty()) {
            if (const DWORD error = GetDataFolder(dataFolder_)) {
                return Fail(L"no common application-data folder (error " + std::to_wstring(error) + L")");
            }
        }
        std::wstring path;
        GetApplicationKeyPath(path);
        Vornix::CRegKey applicationKey;
        if (applicationKey.Open(registryRoot_, path.c_str(), KEY_READ) != ERROR_SUCCESS) {
            // Without the key, LoadDefaults succeeds only for the default name; otherwise the ||
            // evaluates Fail, which stores the reason and yields false.
            return LoadDefaults(dataFolder_) || Fail(L"no key " + path + L", and built-in values exist for " +
                                                     DEFAULT_APPLICATION + L" only");
        }
        // The scoped handle takes ownership, so the key closes on every return path.
        const Vornix::UniqueRegKey handle(applicationKey.Detach());
        return LoadFromRegistry(dataFolder_, handle.get());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

DWORD ETWAppProperties::GetDataFolder(std::wstring& folder) {
    return LogFileLayout::ProgramDataFolder(folder);
}

// Loaded into a copy, so that a failure leaves these properties as they were.
bool ETWAppProperties::LoadFromRegistry(const std::wstring& dataFolder, HKEY applicationKey) {
    try {
        // The copy carries the name, data folder and current values; on failure only its reason is
        // copied back.
        ETWAppProperties loaded(*this);
        if (!loaded.LoadAll(dataFolder, applicationKey)) {
            return Fail(loaded.failure_);
        }
        *this = loaded;
        failure_.clear();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// All three sub-keys must open first; then the five required values are read in order, stopping at
// the first missing one.
bool ETWAppProperties::LoadAll(const std::wstring& dataFolder, HKEY applicationKey) {
    Vornix::CObfuscatedRegKey session;
    Vornix::CObfuscatedRegKey provider;
    Vornix::CObfuscatedRegKey controller;
    if (!OpenSubKey(applicationKey, SESSION_KEY, session) ||
        !OpenSubKey(applicationKey, PROVIDER_KEY, provider) ||
        !OpenSubKey(applicationKey, CONTROLLER_KEY, controller)) {
        return false;
    }
    GetApplicationKeyPath(settingsKeyPath_);
    GetApplicationKeyPath(controllerKeyPath_, CONTROLLER_KEY);
    GetApplicationKeyPath(providerKeyPath_, PROVIDER_KEY);
    loggingKeyPath_ = settingsKeyPath_;

    // The values of the application key itself are read through a second, scrambled handle.
    Vornix::CObfuscatedRegKey application;
    application.Open(applicationKey, L"", KEY_READ);
    SetFolders(dataFolder, ReadOr(application, L"Log Path", DEFAULT_LOG_PATH),
               ReadOr(application, L"ETL Path", DEFAULT_ETL_PATH));

    return ReadText(controller, CONTROLLER_KEY, L"Controller Path", controllerPath_) &&
           ReadText(controller, CONTROLLER_KEY, L"Owner Mutex Name", ownerMutexName_) &&
           ReadId(session, SESSION_KEY, L"Session ID Guid", traceSessionId_) &&
           ReadText(session, SESSION_KEY, L"Session Name", traceSessionName_) &&
           ReadId(provider, PROVIDER_KEY, L"Provider Guid", providerId_);
}

bool ETWAppProperties::OpenSubKey(HKEY applicationKey, const wchar_t* name, Vornix::CRegKey& key) {
    if (const DWORD error = key.Open(applicationKey, name, KEY_READ)) {
        return Fail(L"cannot open the sub-key " + std::wstring(name) + L" (error " + std::to_wstring(error) +
                    L")");
    }
    return true;
}

bool ETWAppProperties::ReadText(Vornix::CRegKey& key, const wchar_t* subKey, const wchar_t* name,
                                std::wstring& text) {
    if (const DWORD error = key.ReadString(name, text)) {
        return Fail(std::wstring(L"no scrambled text \"") + name + L"\" in " + subKey + L" (error " +
                    std::to_wstring(error) + L")");
    }
    return true;
}

bool ETWAppProperties::ReadId(Vornix::CRegKey& key, const wchar_t* subKey, const wchar_t* name, GUID& id) {
    if (const DWORD error = key.ReadGuid(name, id)) {
        return Fail(std::wstring(L"no scrambled class id \"") + name + L"\" in " + subKey + L" (error " +
                    std::to_wstring(error) + L")");
    }
    return true;
}

// Always returns false, so callers can write return Fail(...) or put it after ||; the latest
// reason replaces any earlier one.
bool ETWAppProperties::Fail(const std::wstring& reason) {
    failure_ = reason;
    return false;
}

bool ETWAppProperties::LoadDefaults(const std::wstring& dataFolder) {
    // Compared ordinally with case ignored, so trv also selects the built-ins; any other name
    // returns false and leaves the reason to the caller.
    if (CompareStringOrdinal(applicationName_.c_str(), -1, DEFAULT_APPLICATION, -1, TRUE) != CSTR_EQUAL) {
        return false;
    }
    try {
        traceSessionId_ = DEFAULT_SESSION_ID;
        traceSessionName_ = DEFAULT_SESSION_NAME;
        providerId_ = DEFAULT_PROVIDER_ID;
        ownerMutexName_ = DEFAULT_OWNER_MUTEX;
        controllerPath_.clear();
        SetFolders(dataFolder, DEFAULT_LOG_PATH, DEFAULT_ETL_PATH);
        // Key paths come from the fixed settings key here, not from the registry base and the name
        // as in LoadAll.
        settingsKeyPath_ = LOGGING_SETTINGS_KEY;
        controllerKeyPath_ = settingsKeyPath_ + L'\\' + CONTROLLER_KEY;
        providerKeyPath_ = settingsKeyPath_ + L'\\' + PROVIDER_KEY;
        loggingKeyPath_ = settingsKeyPath_;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ETWAppProperties::SetFolders(const std::wstring& dataFolder, const std::wstring& logPath,
                                  const std::wstring& etlPath) {
    // Plain concatenation: the relative paths must begin with a backslash, as both defaults do.
    // The trace file is the trace folder, a backslash and TRACE_FILE_NAME.
    logFolder_ = dataFolder + logPath;
    traceFolder_ = dataFolder + etlPath;
    traceFile_ = traceFolder_ + L'\\' + TRACE_FILE_NAME;
}

void ETWAppProperties::GetTraceFileName(std::wstring& name) {
    name = TRACE_FILE_NAME;
}

void ETWAppProperties::GetRegistryBase(std::wstring& base) {
    base = REGISTRY_BASE;
}

// Gives base\name or base\name\subKey; name TRV with subKey Controller gives
// REGISTRY_BASE\TRV\Controller. It builds in a local first, so path stays unchanged if an
// allocation throws.
void ETWAppProperties::GetApplicationKeyPath(std::wstring& path, const wchar_t* subKey) {
    std::wstring built;
    GetRegistryBase(built);
    built += L'\\';
    built += applicationName_;
    if (subKey != nullptr) {
        built += L'\\';
        built += subKey;
    }
    path = std::move(built);
}

} // namespace ETWLogging::internal
