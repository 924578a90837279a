/*
 * Tests how CETWConfigurationListener sets a trace logger's enable switch and severity. It starts
 * from what a session asks for, then applies the provider, group and component registry keys in
 * that order, each overriding the last. The fixture points ETWAppProperties at a throwaway
 * registry key, so that the values the tests write reach the listener and the logger. Other tests
 * check that non-DWORD values are skipped, that a listener attaches to one logger only, where it
 * reads the provider key from, and that the logger applies the same keys when it initialises.
 */
#include "Logging/CETWConfigurationListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logging/CETWLogging.h"
#include "support/TestRegistryKey.h"
#include "utils/CRegKey.h"

namespace {

using namespace ETWLogging;
using ETWLogging::internal::ETWAppProperties;
using PelmoraTests::TestRegistryKey;

// This path sits under the test key, not under HKEY_LOCAL_MACHINE.
const std::wstring PROVIDER_KEY = L"SOFTWARE\\Halvex\\Logging\\Provider";

// A trace logger of group "G" in this executable, whose properties (the built-in ones) read the
// provider key below a test key instead of HKEY_LOCAL_MACHINE.
class CETWConfigurationListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp fails unless the properties name PROVIDER_KEY, since WriteDword must write exactly
        // where the listener reads.
        ASSERT_TRUE(properties.Initialize(nullptr));
        ASSERT_EQ(PROVIDER_KEY, properties.ProviderKeyPath());
    }

    // below: "" the provider key, "G" its group key, "G\logging_tests" its component key.
    void WriteDword(const std::wstring& below, const wchar_t* name, DWORD value) {
        Vornix::CRegKey key;
        // An empty below names the provider key itself; otherwise the group or component path is
        // appended after a backslash.
        const std::wstring path = below.empty() ? PROVIDER_KEY : PROVIDER_KEY + L"\\" + below;
        ASSERT_EQ(0u, key.Create(registry.handle(), path.c_str()));
        ASSERT_EQ(0u, key.WriteDword(name, value));
    }

    std::unique_ptr<CETWLogging> InitializedLogger() {
        // No trace API is given; InitEx sets group G and host H, and the group and component keys
        // are read from these.
        auto logger = std::make_unique<CETWLogging>(nullptr, ETWAppProperties(registry.handle()));
        EXPECT_EQ(0u, logger->InitEx(nullptr, L"G", nullptr, L"H", nullptr));
        return logger;
    }

    TestRegistryKey registry;
    ETWAppProperties properties{registry.handle()};
};

// The clamping rows show a range of 1 to 6: a session level of 9 becomes 6, and a key's Severity
// of 0 becomes 1. Any nonzero Enable counts as on, as the value 7 does.
TEST_F(CETWConfigurationListenerTest, TheProviderGroupAndComponentKeysApplyInThatOrder) {
    struct Value {
        const wchar_t* below;
        const wchar_t* name;
        DWORD value;
    };
    const struct {
        const char* what;
        std::vector<Value> values;
        bool sessionEnabled;
        DWORD sessionLevel;
        bool enabled;
        DWORD severity;
    } cases[] = {
        {"no keys: the session's switch and level", {}, true, 5, true, 5},
        {"the session's level clamped", {}, true, 9, true, 6},
        {"the provider key overrides the session", {{L"", L"Severity", 2}}, true, 5, true, 2},
        {"the group key overrides the provider key", {{L"", L"Severity", 2}, {L"G", L"Severity", 5}}, true, 1,
         true, 5},
        {"the component key overrides the group key",
         {{L"", L"Severity", 2}, {L"G", L"Severity", 5}, {L"G\\logging_tests", L"Severity", 4}}, true, 1, true, 4},
        {"a key's Severity is clamped", {{L"G", L"Severity", 0}}, true, 5, true, 1},
        {"Enable 0 switches off what a session enabled", {{L"", L"Enable", 0}}, true, 3, false, 3},
        {"a later Enable undoes an earlier one", {{L"", L"Enable", 0}, {L"G\\logging_tests", L"Enable", 7}}, true,
         3, true, 3},
        {"Enable undoes a session's disable", {{L"G", L"Enable", 1}}, false, 4, true, 4},
        {"a key of another group does not apply", {{L"Other", L"Severity", 6}}, true, 2, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes the whole provider tree, so that no value from an earlier case carries into this
        // one.
        RegDeleteTreeW(registry.handle(), PROVIDER_KEY.c_str());
        for (const auto& v : c.values) {
            WriteDword(v.below, v.name, v.value);
        }
        auto logger = InitializedLogger();
        CETWConfigurationListener listener(properties);
        ASSERT_TRUE(listener.AttachLogger(logger.get()));
        // The session's switch and level come first; the keys found then override them.
        listener.OnConfigurationChange(c.sessionEnabled, c.sessionLevel, 0);
        EXPECT_EQ(c.enabled, logger->IsEnabled());
        EXPECT_EQ(c.severity, logger->GetSeverity());
    }
}

// A string Enable and a QWORD Severity are both ignored, so the session's values of on and 2
// stand.
TEST_F(CETWConfigurationListenerTest, ValuesThatAreNotDwordsLeaveTheSettingAsItWas) {
    Vornix::CRegKey key;
    ASSERT_EQ(0u, key.Create(registry.handle(), PROVIDER_KEY.c_str()));
    ASSERT_EQ(0u, key.WriteString(L"Enable", L"0"));
    ASSERT_EQ(0u, key.WriteQword(L"Severity", 5));
    auto logger = InitializedLogger();
    CETWConfigurationListener listener(properties);
    ASSERT_TRUE(listener.AttachLogger(logger.get()));
    listener.OnConfigurationChange(true, 2, 0);
    EXPECT_TRUE(logger->IsEnabled());
    EXPECT_EQ(2u, logger->GetSeverity());
}

TEST_F(CETWConfigurationListenerTest, SteersOneLoggerAtMost) {
    auto logger = InitializedLogger();
    auto other = InitializedLogger();
    CETWConfigurationListener listener(properties);
    // With no logger attached, a change reaches no logger.
    listener.OnConfigurationChange(false, 6, 0); // nothing attached: nothing happens
    EXPECT_TRUE(logger->IsEnabled());
    EXPECT_FALSE(listener.AttachLogger(nullptr));
    EXPECT_TRUE(listener.AttachLogger(logger.get()));
    // AttachLogger refuses null, and it refuses any logger once one is attached.
    EXPECT_FALSE(listener.AttachLogger(other.get()));
    listener.OnConfigurationChange(true, 6, 0);
    EXPECT_EQ(6u, logger->GetSeverity());
    // The unattached logger keeps 3, the severity it has after initialising with no keys written.
    EXPECT_EQ(3u, other->GetSeverity());
}

// The listener answers with the test key as the root and PROVIDER_KEY as the path, taken from its
// copy of the properties.
TEST_F(CETWConfigurationListenerTest, ReadsTheProviderKeyOfItsOwnCopyOfTheProperties) {
    CETWConfigurationListener listener(properties);
    HKEY root = nullptr;
    std::wstring path;
    listener.GetProviderKey(root, path);
    EXPECT_EQ(registry.handle(), root);
    EXPECT_EQ(PROVIDER_KEY, path);
}

// InitEx applies the keys without an explicit listener call: the group's 5 beats the provider's 2,
// and a component Enable of 0 switches the logger off.
TEST_F(CETWConfigurationListenerTest, TheLoggersOwnListenerAppliesTheKeysAtInitialisation) {
    WriteDword(L"", L"Severity", 2);
    WriteDword(L"G", L"Severity", 5);
    EXPECT_EQ(5u, InitializedLogger()->GetSeverity());

    WriteDword(L"G\\logging_tests", L"Enable", 0);
    EXPECT_FALSE(InitializedLogger()->IsEnabled());
}

} // namespace
