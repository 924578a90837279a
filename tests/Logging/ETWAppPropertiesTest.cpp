#include "Logging/ETWAppProperties.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "support/TestRegistryKey.h"
#include "utils/CObfuscatedRegKey.h"
#include "utils/CRegKey.h"
#include "utils/UniqueResource.h"

namespace {

using ETWLogging::internal::ETWAppProperties;
using PelmoraTests::TestRegistryKey;

// Binary forms of the GUID strings that WriteComplete stores, so loaded ids can be compared
// directly.
const GUID SESSION_ID = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const GUID PROVIDER_ID = {0xAAAAAAAA, 0xBBBB, 0xCCCC, {0xDD, 0xDD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}};

std::wstring ProgramData() {
    PWSTR path = nullptr;
    EXPECT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &path));
    // owned frees the buffer SHGetKnownFolderPath allocated; the return statement builds the
    // wstring before owned's destructor runs.
    const Vornix::UniqueCoTaskMemString owned(path);
    return path;
}

// The application keys below a test key that stands in for HKEY_LOCAL_MACHINE.
class ETWAppPropertiesTest : public ::testing::Test {
protected:
    // Creates "SOFTWARE\Halvex.logging\<application>[\<subKey>]" and writes a scrambled string.
    void WriteScrambled(const std::wstring& application, const wchar_t* subKey, const wchar_t* name,
                        const std::wstring& text) {
        Vornix::CObfuscatedRegKey key;
        ASSERT_EQ(0u, key.Create(registry.handle(), KeyPath(application, subKey).c_str()));
        ASSERT_EQ(0u, key.WriteString(name, text.c_str()));
    }

    void WriteComplete(const std::wstring& application) {
        WriteScrambled(application, L"Controller", L"Controller Path", L"C:\\tools\\controller.exe");
        WriteScrambled(application, L"Controller", L"Owner Mutex Name", L"Global\\Owner");
        WriteScrambled(application, L"Session", L"Session ID Guid", L"{11111111-2222-3333-4444-555555555555}");
        WriteScrambled(application, L"Session", L"Session Name", L"Session One");
        WriteScrambled(application, L"Provider", L"Provider Guid", L"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
    }

    void DeleteValue(const std::wstring& application, const wchar_t* subKey, const wchar_t* name) {
        Vornix::CRegKey key;
        ASSERT_EQ(0u, key.Open(registry.handle(), KeyPath(application, subKey).c_str()));
        ASSERT_EQ(0u, key.DeleteValue(name));
    }

    // A null subKey yields the application key itself, used for values such as "Log Path".
    static std::wstring KeyPath(const std::wstring& application, const wchar_t* subKey) {
        std::wstring path = L"SOFTWARE\\Halvex.logging\\" + application;
        return subKey ? path + L"\\" + subKey : path;
    }

    TestRegistryKey registry;
    // Declared after registry, so registry's handle already exists when properties is constructed.
    ETWAppProperties properties{registry.handle()};
};

TEST_F(ETWAppPropertiesTest, WithoutAnyKeyTheDefaultApplicationTakesTheBuiltInValues) {
    ASSERT_TRUE(properties.Initialize(nullptr));
    const std::wstring data = ProgramData();
    EXPECT_EQ(L"TRV", properties.ApplicationName());
    EXPECT_EQ(data, properties.DataFolder());
    EXPECT_EQ(ETWAppProperties::DEFAULT_SESSION_ID, properties.TraceSessionId());
    EXPECT_EQ(L"Halvex.{E4367DA7-2B80-47f3-86D2-7626A18FC6F4}", properties.TraceSessionName());
    EXPECT_EQ(ETWAppProperties::DEFAULT_PROVIDER_ID, properties.ProviderId());
    EXPECT_EQ(L"Global\\Halvex.{0696D115-BE52-46c3-BFEE-D73A305B6581}", properties.OwnerMutexName());
    EXPECT_EQ(data + L"\\Halvex\\HXLOGS", properties.LogFolder());
    EXPECT_EQ(data + L"\\Halvex\\HXLOGS\\ETW", properties.TraceFolder());
    EXPECT_EQ(data + L"\\Halvex\\HXLOGS\\ETW\\hxlogs.etl", properties.TraceFile());
    EXPECT_EQ(L"", properties.ControllerPath());
    // The root handle is stored as given, not reopened.
    EXPECT_EQ(registry.handle(), properties.RegistryRoot());
    // The default application uses "Halvex\Logging" paths, unlike the
    // "Halvex.logging\<application>" paths a present key gives.
    EXPECT_EQ(L"SOFTWARE\\Halvex\\Logging", properties.SettingsKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex\\Logging\\Controller", properties.ControllerKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex\\Logging\\Provider", properties.ProviderKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex\\Logging", properties.LoggingKeyPath());
}

TEST_F(ETWAppPropertiesTest, WithoutAKeyOnlyTheDefaultApplicationIsAccepted) {
    const struct {
        const wchar_t* name;
        bool initialized;
        const wchar_t* stored;
    } cases[] = {
        {nullptr, true, L"TRV"}, {L"", true, L"TRV"},       {L"TRV", true, L"TRV"},
        {L"trv", true, L"trv"},  {L"Other", false, L"Other"}, {L"TRV2", false, L"TRV2"},
    };
    for (const auto& c : cases) {
        ETWAppProperties fresh(registry.handle());
        // The name is streamed only so a failing case can be identified.
        EXPECT_EQ(c.initialized, fresh.Initialize(c.name)) << (c.name ? c.name : L"(null)");
        EXPECT_EQ(c.stored, fresh.ApplicationName());
        EXPECT_EQ(c.initialized, fresh.FailureReason().empty()) << fresh.FailureReason();
    }
}

TEST_F(ETWAppPropertiesTest, InitializeSucceedsOnceOnly) {
    ASSERT_TRUE(properties.Initialize(nullptr));
    EXPECT_EQ(L"", properties.FailureReason());
    // A second call fails even with the same name, and the first application name is kept.
    EXPECT_FALSE(properties.Initialize(nullptr));
    EXPECT_FALSE(properties.Initialize(L"Other"));
    EXPECT_EQ(L"TRV", properties.ApplicationName());
}

TEST_F(ETWAppPropertiesTest, AnApplicationKeyGivesEveryValueAndItsOwnKeyPaths) {
    WriteComplete(L"App1");
    // These paths are taken relative to ProgramData: "\Logs" becomes ProgramData + "\Logs".
    WriteScrambled(L"App1", nullptr, L"Log Path", L"\\Logs");
    WriteScrambled(L"App1", nullptr, L"ETL Path", L"\\Traces");
    ASSERT_TRUE(properties.Initialize(L"App1"));
    const std::wstring data = ProgramData();
    EXPECT_EQ(SESSION_ID, properties.TraceSessionId());
    EXPECT_EQ(L"Session One", properties.TraceSessionName());
    EXPECT_EQ(PROVIDER_ID, properties.ProviderId());
    EXPECT_EQ(L"Global\\Owner", properties.OwnerMutexName());
    EXPECT_EQ(L"C:\\tools\\controller.exe", properties.ControllerPath());
    EXPECT_EQ(data + L"\\Logs", properties.LogFolder());
    EXPECT_EQ(data + L"\\Traces", properties.TraceFolder());
    EXPECT_EQ(data + L"\\Traces\\hxlogs.etl", properties.TraceFile());
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\App1", properties.SettingsKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\App1\\Controller", properties.ControllerKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\App1\\Provider", properties.ProviderKeyPath());
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\App1", properties.LoggingKeyPath());

    // A copy carries the loaded values, key paths and root handle.
    const ETWAppProperties copy(properties);
    EXPECT_EQ(PROVIDER_ID, copy.ProviderId());
    EXPECT_EQ(properties.ProviderKeyPath(), copy.ProviderKeyPath());
    EXPECT_EQ(registry.handle(), copy.RegistryRoot());
}

// Without "Log Path" and "ETL Path" values, the folders are the same ProgramData defaults used
// when no key exists.
TEST_F(ETWAppPropertiesTest, LogAndTracePathsFallBackToTheirDefaults) {
    WriteComplete(L"App1");
    ASSERT_TRUE(properties.Initialize(L"App1"));
    const std::wstring data = ProgramData();
    EXPECT_EQ(data + L"\\Halvex\\HXLOGS", properties.LogFolder());
    EXPECT_EQ(data + L"\\Halvex\\HXLOGS\\ETW\\hxlogs.etl", properties.TraceFile());
}

TEST_F(ETWAppPropertiesTest, APresentApplicationKeyMustHoldEveryRequiredValue) {
    const struct {
        const wchar_t* subKey;
        const wchar_t* name;
    } required[] = {
        {L"Controller", L"Controller Path"}, {L"Controller", L"Owner Mutex Name"},
        {L"Session", L"Session ID Guid"},     {L"Session", L"Session Name"},
        {L"Provider", L"Provider Guid"},
    };
    for (const auto& missing : required) {
        // Also for the default application, whose built-in values then do not apply.
        WriteComplete(L"TRV");
        DeleteValue(L"TRV", missing.subKey, missing.name);
        ETWAppProperties fresh(registry.handle());
        EXPECT_FALSE(fresh.Initialize(nullptr)) << missing.name;
        // The failure reason must name the missing value.
        EXPECT_NE(std::wstring::npos, fresh.FailureReason().find(missing.name)) << fresh.FailureReason();
    }
}

TEST_F(ETWAppPropertiesTest, MissingSubKeysAndValuesThatAreNotScrambledOrNotIdsFail) {
    WriteComplete(L"App1");
    // Removing the whole Session subkey fails the load just as a missing value does.
    ASSERT_EQ(0u, RegDeleteTreeW(registry.handle(), KeyPath(L"App1", L"Session").c_str()));
    EXPECT_FALSE(ETWAppProperties(registry.handle()).Initialize(L"App1"));

    WriteComplete(L"App2");
    Vornix::CRegKey plain;
    ASSERT_EQ(0u, plain.Open(registry.handle(), KeyPath(L"App2", L"Provider").c_str()));
    ASSERT_EQ(0u, plain.WriteString(L"Provider Guid", L"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));
    EXPECT_FALSE(ETWAppProperties(registry.handle()).Initialize(L"App2"));

    WriteComplete(L"App3");
    WriteScrambled(L"App3", L"Session", L"Session ID Guid", L"not an id");
    EXPECT_FALSE(ETWAppProperties(registry.handle()).Initialize(L"App3"));
}

TEST_F(ETWAppPropertiesTest, AFailedLoadLeavesTheValuesAsTheyWere) {
    WriteComplete(L"App1");
    DeleteValue(L"App1", L"Provider", L"Provider Guid");
    Vornix::UniqueRegKey application;
    ASSERT_EQ(0, RegOpenKeyExW(registry.handle(), KeyPath(L"App1", nullptr).c_str(), 0, KEY_READ,
                               application.put()));
    // LoadFromRegistry is called directly, without Initialize; it fails on the missing "Provider
    // Guid" and leaves the object's values as before: the default session id and empty mutex name
    // and key path.
    EXPECT_FALSE(properties.LoadFromRegistry(L"C:\\Data", application.get()));
    EXPECT_EQ(ETWAppProperties::DEFAULT_SESSION_ID, properties.TraceSessionId());
    EXPECT_EQ(L"", properties.OwnerMutexName());
    EXPECT_EQ(L"", properties.ProviderKeyPath());
}

TEST_F(ETWAppPropertiesTest, NamesItsKeysAndTraceFile) {
    ASSERT_TRUE(properties.Initialize(L"trv"));
    std::wstring text;
    // Each getter overwrites text rather than appending, as the exact comparisons show.
    properties.GetRegistryBase(text);
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging", text);
    properties.GetApplicationKeyPath(text);
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\trv", text);
    properties.GetApplicationKeyPath(text, L"Provider");
    EXPECT_EQ(L"SOFTWARE\\Halvex.logging\\trv\\Provider", text);
    properties.GetTraceFileName(text);
    // The same file name ends TraceFile in the tests above.
    EXPECT_EQ(L"hxlogs.etl", text);
}

} // namespace
