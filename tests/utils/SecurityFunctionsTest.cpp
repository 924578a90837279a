/*
 * Tests SecurityFunctions, which holds advapi32 access-control functions behind wrappers, and
 * loadSystemLibrary, which must load a library only from the system folder. Loaders derived from
 * SystemLibraryLoader are passed in to count loads or to fail, and a FixedPlatform decides what
 * isNT answers. This lets the tests check both the path where wrappers call through and the path
 * where they answer without calling. The loadSystemLibrary test plants copies of the test
 * executable under system library names. It then checks that each accepted name gives the advapi32
 * module the process already has, and that every other name gives null.
 */
#include "utils/SecurityFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/FixedPlatform.h"
#include "support/ScratchFolder.h"
#include "utils/SystemLibrary.h"

namespace {

using PelmoraTests::FixedPlatform;
using Vornix::loadSystemLibrary;
using Vornix::SecurityFunctions;
using Vornix::SystemLibraryLoader;
using Vornix::UniqueModule;

// The system-folder loader, counting its loads.
class CountingLoader : public SystemLibraryLoader {
public:
    // Records each requested name before handing on to the system-folder loader, so a test can see
    // both how often and under which name a library was loaded.
    HMODULE load(const wchar_t* fileName, DWORD flags) override {
        names.push_back(fileName);
        return SystemLibraryLoader::load(fileName, flags);
    }
    std::vector<std::wstring> names;
};

// A loader that finds nothing.
class FailingLoader : public SystemLibraryLoader {
public:
    // Null for every name, standing for a system folder in which the library cannot be found.
    HMODULE load(const wchar_t*, DWORD) override { return nullptr; }
};

// GetModuleHandleW does not load anything; this is null unless advapi32 is already in the process.
HMODULE advapi() {
    return GetModuleHandleW(L"advapi32.dll");
}

// Asks the system's advapi32 directly with GetProcAddress, so that a false loadFunctions below can
// be told apart from a name this system library lacks.
TEST(SecurityFunctions, TheSystemsAdvapiHasEveryFunctionHeld) {
    for (const char* name :
         {"SetEntriesInAclW", "GetFileSecurityW", "RegGetKeySecurity", "RegSetKeySecurity",
          "InitializeSecurityDescriptor", "SetSecurityDescriptorDacl", "GetSecurityDescriptorDacl",
          "AllocateAndInitializeSid", "SetFileSecurityW", "FreeSid", "InitializeAcl", "InitializeSid",
          "GetSidSubAuthority", "AddAccessAllowedAce", "GetSecurityInfo", "SetSecurityInfo", "QueryServiceStatusEx",
          "OpenThreadToken", "GetTokenInformation", "LookupAccountSidW", "GetAce", "DeleteAce", "EqualSid",
          "GetAclInformation", "SetSecurityDescriptorControl", "GetExplicitEntriesFromAclW"}) {
        EXPECT_NE(nullptr, GetProcAddress(advapi(), name)) << name << " is missing from this advapi32";
    }
}

TEST(SecurityFunctions, LoadsAdvapiFromTheSystemFolderOnceAndAnswersEveryTime) {
    auto loader = std::make_shared<CountingLoader>();
    // The platform is fixed to answer NT, so loadFunctions has to load advapi32 through the
    // counting loader.
    SecurityFunctions functions(std::make_shared<FixedPlatform>(true), loader);
    EXPECT_TRUE(functions.isNT());
    EXPECT_TRUE(functions.loadFunctions()) << "one of the 26 access-control functions is missing from advapi32";
    // The second call must reuse the first load: the loader's list still holds a single name
    // afterwards.
    EXPECT_TRUE(functions.loadFunctions());
    EXPECT_EQ(std::vector<std::wstring>{L"advapi32.dll"}, loader->names);
}

TEST(SecurityFunctions, ALibraryThatCannotBeLoadedIsTriedAgainAndAnswersFalse) {
    SecurityFunctions functions(std::make_shared<FixedPlatform>(true), std::make_shared<FailingLoader>());
    // Both calls fail, so a failed load is not remembered as a success, and with nothing loaded
    // the wrapper below answers false.
    EXPECT_FALSE(functions.loadFunctions());
    EXPECT_FALSE(functions.loadFunctions());
    BYTE descriptor[SECURITY_DESCRIPTOR_MIN_LENGTH] = {};
    EXPECT_FALSE(functions.InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION));
}

TEST(SecurityFunctions, TheRealPlatformIsNT) {
    EXPECT_TRUE(SecurityFunctions().isNT());
}

TEST(SecurityFunctions, WithoutAccessListsTheWrappersAnswerWithoutCalling) {
    // With the platform fixed as not NT, loadFunctions succeeds without loading anything. Each
    // wrapper then returns a failure of its own kind: FALSE, or ERROR_INVALID_FUNCTION for the
    // registry and ACL calls.
    SecurityFunctions functions(std::make_shared<FixedPlatform>(false));
    ASSERT_FALSE(functions.isNT());
    ASSERT_TRUE(functions.loadFunctions());

    // Called, each of these would succeed or fail otherwise: a descriptor would be written,
    // the bad key give ERROR_INVALID_HANDLE.
    BYTE descriptor[SECURITY_DESCRIPTOR_MIN_LENGTH];
    // Filling with 0xCC makes any write visible: descriptor[0] still being 0xCC afterwards shows
    // InitializeSecurityDescriptor never touched it.
    std::memset(descriptor, 0xCC, sizeof descriptor);
    EXPECT_FALSE(functions.InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_EQ(0xCC, descriptor[0]);
    EXPECT_FALSE(functions.SetSecurityDescriptorDacl(descriptor, TRUE, nullptr, FALSE));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    EXPECT_FALSE(functions.GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID sid = nullptr;
    EXPECT_FALSE(functions.AllocateAndInitializeSid(&world, 1, 0, 0, 0, 0, 0, 0, 0, 0, &sid));
    // The out SID is left null, so nothing was allocated that a caller would have to free.
    EXPECT_EQ(nullptr, sid);
    DWORD size = 0;
    // A made-up handle value that names no open key, so a real call would fail with an error of
    // its own.
    const HKEY badKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    EXPECT_EQ(ERROR_INVALID_FUNCTION, functions.RegGetKeySecurity(badKey, DACL_SECURITY_INFORMATION, nullptr, &size));
    EXPECT_EQ(ERROR_INVALID_FUNCTION, functions.RegSetKeySecurity(badKey, DACL_SECURITY_INFORMATION, descriptor));
    PACL merged = nullptr;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_FUNCTION), functions.SetEntriesInAclW(0, nullptr, nullptr, &merged));
}

TEST(SecurityFunctions, OnNTTheWrappersCallThrough) {
    SecurityFunctions functions(std::make_shared<FixedPlatform>(true));
    ASSERT_TRUE(functions.loadFunctions());
    BYTE descriptor[SECURITY_DESCRIPTOR_MIN_LENGTH] = {};
    EXPECT_TRUE(functions.InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION));
    DWORD size = 0;
    const HKEY badKey = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    // ERROR_INVALID_HANDLE rather than ERROR_INVALID_FUNCTION shows the call reached the real
    // RegGetKeySecurity.
    EXPECT_EQ(ERROR_INVALID_HANDLE, functions.RegGetKeySecurity(badKey, DACL_SECURITY_INFORMATION, nullptr, &size));
}

TEST(LoadSystemLibrary, TakesOnlyTheNameAndAlwaysTheSystemFolder) {
    // Every name that comes down to advapi32 must give the module already loaded from the system
    // folder, whatever folder, case, extension or flags come with it. Any other name, including an
    // empty one, a folder, a planted library or one longer than MAX_PATH, must give null.
    const ScratchFolder scratch;
    // A library of the same name as a system one, and one the system folder does not have.
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameW(nullptr, self, MAX_PATH));
    ASSERT_TRUE(CopyFileW(self, scratch.pathOf(L"advapi32.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(self, scratch.pathOf(L"plantedlib.dll").c_str(), FALSE));
    // What "...dll" would name if ".." were taken as a step: the system folder's parent + ".dll".
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(0u, GetSystemDirectoryW(system, MAX_PATH));
    // For a system folder of C:\Windows\System32 this is C:\Windows.dll.
    const std::wstring outside = std::wstring(system).substr(0, std::wstring(system).rfind(L'\\')) + L".dll";
    ASSERT_TRUE(CopyFileW(self, outside.c_str(), FALSE));
    // Deletes the planted file on every way out of the test, a failed ASSERT included. It is
    // declared after outside, so it is destroyed while the referenced string still lives.
    struct Removal {
        const std::wstring& path;
        ~Removal() { DeleteFileW(path.c_str()); }
    } removal{outside};
    const struct {
        std::wstring name;
        DWORD flags;
        bool system;
    } cases[] = {
        {L"advapi32.dll", 0, true},
        {L"ADVAPI32.DLL", 0, true},
        {L"advapi32", 0, true},
        {scratch.pathOf(L"advapi32.dll"), 0, true},
        {scratch.pathOf(L"advapi32.dll"), LOAD_WITH_ALTERED_SEARCH_PATH, true},
        {L"..\\..\\somewhere\\advapi32.dll", 0, true},
        {scratch.pathOf(L"plantedlib.dll"), 0, false},
        {scratch.pathOf(L"plantedlib.dll"), LOAD_WITH_ALTERED_SEARCH_PATH, false},
        {L"", 0, false},
        {L"C:\\windows\\", 0, false},
        {L"...dll", 0, false},
        {std::wstring(300, L'a') + L".dll", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each result is held in a UniqueModule inside the loop body, so it lives only for its own
        // case.
        const UniqueModule loaded(loadSystemLibrary(c.name.c_str(), c.flags));
        EXPECT_EQ(c.system ? advapi() : nullptr, loaded.get());
    }
    // A null name must give null too.
    EXPECT_EQ(nullptr, loadSystemLibrary(nullptr, 0));
}

} // namespace
