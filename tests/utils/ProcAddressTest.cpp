#include "utils/ProcAddress.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using GetCurrentProcessIdFunction = DWORD(WINAPI*)();

// The looked-up pointer is the export itself: calling it answers as the imported function does.
TEST(ProcAddress, GivesTheExportAsItsOwnType) {
    const auto function = Vornix::procAddress<GetCurrentProcessIdFunction>(GetModuleHandleW(L"kernel32.dll"),
                                                                           "GetCurrentProcessId");
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), GetCurrentProcessId());
}

TEST(ProcAddress, IsNullWithoutModuleOrExport) {
    const struct {
        const char* what;
        HMODULE module;
        const char* name;
    } cases[] = {
        {"no module", nullptr, "GetCurrentProcessId"},
        {"no such export", GetModuleHandleW(L"kernel32.dll"), "NoSuchExportOfKernel32"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(Vornix::procAddress<GetCurrentProcessIdFunction>(test.module, test.name), nullptr);

        // A slot filled before is cleared, so a table never keeps a stale pointer.
        GetCurrentProcessIdFunction slot = &GetCurrentProcessId;
        EXPECT_FALSE(Vornix::resolveProcAddress(test.module, test.name, slot));
        EXPECT_EQ(slot, nullptr);
    }
}

TEST(ProcAddress, ResolvingFillsTheSlot) {
    GetCurrentProcessIdFunction slot = nullptr;
    ASSERT_TRUE(Vornix::resolveProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetCurrentProcessId", slot));
    EXPECT_EQ(slot(), GetCurrentProcessId());
}

} // namespace
