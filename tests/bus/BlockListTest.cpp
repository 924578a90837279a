// The library version block list as an operator sets it: with hxconfig, stored scrambled.

#include <string>

#include <gtest/gtest.h>

#include "bus/BusLibraryPlacement.h"
#include "dll/SharedLibrary.h"
#include "messagebus/MessageBusClient.h"
#include "status/ModuleException.h"
#include "support/BlockListEntry.h"
#include "support/CapturingLogger.h"
#include "support/ScratchFolder.h"
#include "support/ToolProcess.h"
#include "utils/UniqueResource.h"

namespace {

using PelmoraTests::BusLibraryPlacement;

// Runs hxconfig with the arguments and returns its exit status.
DWORD hxconfig(const std::wstring& arguments) {
    // The tool lies under tools\hxconfig, two folders above the test executable's folder.
    return PelmoraTests::runProgram(
        BusLibraryPlacement::executableFolder() + L"..\\..\\tools\\hxconfig\\hxconfig.exe", arguments);
}

bool blockedLine(const PelmoraTests::CapturingLogger& log, const std::wstring& path) {
    for (const auto& entry : log.entries()) {
        // A refused load shows as a level-3 line whose text names the exact library path.
        if (entry.level == 3 && entry.text == L"Blocked library: " + path + L".") {
            return true;
        }
    }
    return false;
}

TEST(BlockList, AVersionBlockedWithHxconfigIsNotLoadedUntilUnblocked) {
    auto& log = PelmoraTests::InstallCapturingLogger();
    ScratchFolder scratch;
    const std::wstring library = scratch.path() + L"\\OtherBus.dll";
    // A copy of the development bus under a new name, in a scratch folder, is the library the test
    // blocks.
    ASSERT_TRUE(CopyFileW(BusLibraryPlacement::developmentBus().c_str(), library.c_str(), FALSE));
    const Corvane::SharedLibraryInfo info{L"OtherBus.dll", {scratch.path()}};

    // hxconfig must exit with 0 after writing the block entry for this name and version.
    ASSERT_EQ(0u, hxconfig(L"block OtherBus.dll 1.0.0.0"));
    try {
        Corvane::SharedLibrary blocked(info);
        ADD_FAILURE() << "a blocked library was loaded";
    } catch (const Corvane::ModuleException& refused) {
        // The refusal surfaces only as a ModuleException with a general message; the reason
        // appears in the log line.
        EXPECT_STREQ("Failed to load library", refused.what());
    }
    EXPECT_TRUE(blockedLine(log, library));
    // A refused library must not stay loaded in the process.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"OtherBus.dll"));

    ASSERT_EQ(0u, hxconfig(L"unblock OtherBus.dll 1.0.0.0"));
    // Clearing the log means the next check sees only lines from the unblocked load.
    log.clear();
    {
        Corvane::SharedLibrary loaded(info);
        EXPECT_NE(nullptr, loaded.getFunctionTable()->createObject);
        EXPECT_FALSE(blockedLine(log, library));
    }
    // Leaving the scope unloads the library again.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"OtherBus.dll"));
}

// hxconfig refuses such an entry, so the test writes it itself.
TEST(BlockList, TheBusLibraryItselfIsNeverBlocked) {
    ScratchFolder scratch;
    // The bus writes its messages to a file in the scratch folder named through EVENTRELAY_LOG.
    PelmoraTests::ScopedEnvironment messages(L"EVENTRELAY_LOG", scratch.path() + L"\\messages.jsonl");
    BusLibraryPlacement placed(BusLibraryPlacement::developmentBus());
    PelmoraTests::BlockListEntry entry(L"eventrelay.dll");
    entry.writeScrambled(L"1.0.0.0", L"1.0.0.0");
    // getInstance must still return a client even with the entry in place.
    auto bus = Corvane::MessageBusClient::getInstance();
    EXPECT_NE(nullptr, bus);
    // The client is released while the placed library and the scratch folder still exist.
    bus.reset();
}

} // namespace
