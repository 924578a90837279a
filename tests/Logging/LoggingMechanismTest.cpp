/*
 * Checks ReadLoggingMechanism and CDefaultLogBuilder::ChooseKind against the registry value
 * "Logging Mechanism". In a test key, each case writes the value scrambled, writes it as a plain
 * DWORD with RegSetValueExW, or leaves it absent. It then reads the value back through a
 * scrambling key opened for queries only. The second test writes the machine-wide key, reads with
 * no settings key, then deletes the key and reads again.
 */
#include "Logging/LoggingMechanism.h"

#include <gtest/gtest.h>

#include "Logging/CDefaultLogBuilder.h"
#include "Logging/LogMechanisms.h"
#include "support/TestRegistryKey.h"
#include "utils/CObfuscatedRegKey.h"

namespace {

using namespace ETWLogging;

// "Logging Mechanism" counts only when stored scrambled; 1 selects log files.
TEST(LoggingMechanism, OnlyAScrambledOneSelectsLogFiles) {
    enum class Stored { Absent, Scrambled, Plain };
    const struct {
        Stored stored;
        DWORD value;
        DWORD read;
        LoggerKind kind;
    } cases[] = {
        {Stored::Absent, 0, 0, LoggerKind::Trace},
        {Stored::Scrambled, 1, 1, LoggerKind::File},
        {Stored::Scrambled, 2, 2, LoggerKind::Trace},
        {Stored::Scrambled, 0, 0, LoggerKind::Trace},
        {Stored::Plain, 1, 0, LoggerKind::Trace},
    };
    for (const auto& c : cases) {
        PelmoraTests::TestRegistryKey test;
        if (c.stored == Stored::Scrambled) {
            Vornix::CObfuscatedRegKey writer;
            ASSERT_EQ(0u, writer.Open(test.root(), test.path().c_str()));
            ASSERT_EQ(0u, writer.WriteDword(L"Logging Mechanism", c.value));
        } else if (c.stored == Stored::Plain) {
            ASSERT_EQ(0, RegSetValueExW(test.handle(), L"Logging Mechanism", 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&c.value), sizeof c.value));
        }
        Vornix::CObfuscatedRegKey settings;
        ASSERT_EQ(0u, settings.Open(test.root(), test.path().c_str(), KEY_QUERY_VALUE));
        // A plain DWORD 1 is not taken as a scrambled value, so the read gives 0. Only a scrambled
        // value is returned as stored.
        EXPECT_EQ(c.read, ReadLoggingMechanism(&settings)) << c.value;
        // LOG_MECHANISM_CONFIGURED goes by the stored value: 1 picks File, while 0, 2 and an
        // absent value pick Trace.
        EXPECT_EQ(c.kind, CDefaultLogBuilder::ChooseKind(LOG_MECHANISM_CONFIGURED, &settings)) << c.value;
        // The argument 1 does not ask the registry.
        EXPECT_EQ(LoggerKind::File, CDefaultLogBuilder::ChooseKind(LOG_MECHANISM_FILE, &settings));
    }
}

// Without a settings key the machine-wide key is read.
TEST(LoggingMechanism, ReadsTheMachineKeyByDefault) {
    HKEY raw = nullptr;
    // The key is created with the plain registry API before the scrambling writer opens it.
    ASSERT_EQ(0, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Halvex\\Logging", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &raw, nullptr));
    RegCloseKey(raw);
    {
        Vornix::CObfuscatedRegKey writer;
        ASSERT_EQ(0u, writer.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Halvex\\Logging"));
        ASSERT_EQ(0u, writer.WriteDword(L"Logging Mechanism", 1));
    }
    EXPECT_EQ(1u, ReadLoggingMechanism(nullptr));
    EXPECT_EQ(LoggerKind::File, CDefaultLogBuilder::ChooseKind(LOG_MECHANISM_CONFIGURED, nullptr));
    // After the whole tree is removed, the read gives 0, the same answer as for an absent value.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Halvex\\Logging");
    EXPECT_EQ(0u, ReadLoggingMechanism(nullptr));
}

} // namespace
