/*
 * Tests the module singleton linked into the test executable: its lock count, the replacement it
 * adds to a registrar for registry scripts, and the process global interface table it hands out.
 */
#include <gtest/gtest.h>

#include <objidl.h>

#include "utils/ComApartment.h"
#include "RegistryTree.h"
#include "com/CPelmoraModule.h"
#include "utils/ComPtr.h"
#include "com/Registrar.h"
#include "support/TestRegistryKey.h"

using Vornix::ComApartment;

using namespace PelmoraTests;
using Vornix::ComPtr;
using Corvane::Com::CPelmoraModule;
using Corvane::Com::Registrar;

namespace {

// The module's own code, linked into this executable.
TEST(PelmoraModule, LockAndUnlockGiveTheNewCount) {
    CPelmoraModule& module = CPelmoraModule::instance();
    // Counts relative to the starting value, so the test does not depend on the count being zero.
    const LONG before = module.GetLockCount();

    // Lock and Unlock return the count after the change, not before it.
    EXPECT_EQ(before + 1, module.Lock());
    EXPECT_EQ(before + 2, module.Lock());
    EXPECT_EQ(before + 1, module.Unlock());
    EXPECT_EQ(before, module.Unlock());
    EXPECT_EQ(before, module.GetLockCount());
}

TEST(PelmoraModule, OffersItsApplicationIdToScripts) {
    TestRegistryKey key;
    Registrar registrar(false);
    // ROOT sends the script's key to the test's own key under HKCU, so nothing is written to a
    // real location.
    ASSERT_EQ(S_OK, registrar.addReplacement(L"ROOT", key.path()));
    ASSERT_EQ(S_OK, CPelmoraModule::instance().AddCommonRGSReplacements(registrar));

    // %APPID% is only known to the registrar because AddCommonRGSReplacements added it.
    ASSERT_EQ(S_OK, registrar.stringRegister(L"HKCU { NoRemove '%ROOT%' { val AppId = s '%APPID%' } }"));

    // The empty name is the key itself, which must hold just the one AppId value.
    EXPECT_EQ((RegistryTree{{L"", {{L"AppId", L"{AA7BB9F2-927E-4841-9D77-91955FF403AA}"}}}}),
              readRegistryTree(key.root(), key.path()));
}

TEST(PelmoraModule, HandsOutTheProcessGlobalInterfaceTable) {
    // COM is entered in the multithreaded apartment for the span of the test.
    const ComApartment apartment(COINIT_MULTITHREADED);
    ComPtr<IGlobalInterfaceTable> first;
    ComPtr<IGlobalInterfaceTable> second;

    ASSERT_EQ(S_OK, CPelmoraModule::instance().GetGITPtr(first.put()));
    ASSERT_EQ(S_OK, CPelmoraModule::instance().GetGITPtr(second.put()));
    // The same pointer both times, so the table is one per process.
    EXPECT_EQ(first.get(), second.get());
    // A null out pointer is refused with E_POINTER rather than written through.
    EXPECT_EQ(E_POINTER, CPelmoraModule::instance().GetGITPtr(nullptr));
}

} // namespace
