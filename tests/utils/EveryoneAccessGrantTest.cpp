/*
 * Checks that granting Everyone full access on a registry key adds one inheritable allow entry for
 * Everyone and keeps the entries already there. When asked to recurse, the grant must also reach
 * each subkey that opens with every right. SetUp builds a test key with children a, a\deep and b,
 * and gives all four the same two-entry list, recorded in known. EntriesOf reads each list
 * straight from the platform, so the checks do not rest on the code under test. The grant is
 * driven through CRegKey or through grantEveryoneFullAccess with a given SecurityFunctions.
 */
#include "utils/EveryoneAccessGrant.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/FixedPlatform.h"
#include "support/TestRegistryKey.h"
#include "utils/CRegKey.h"
#include "utils/SecurityFunctions.h"
#include "utils/UniqueResource.h"

namespace {

using PelmoraTests::FixedPlatform;
using PelmoraTests::TestRegistryKey;
using Vornix::CRegKey;
using Vornix::SecurityFunctions;
using Vornix::UniqueLocalMem;
using Vornix::UniqueRegKey;

// Compared as text against ConvertSidToStringSidW output, so each must be in that canonical string
// form.
const wchar_t* const EVERYONE = L"S-1-1-0";
const wchar_t* const ADMINISTRATORS = L"S-1-5-32-544";
const wchar_t* const SYSTEM = L"S-1-5-18";
// Both bits must be set for an entry to count as the grant; an entry inherited only by subkeys or
// only by values does not qualify.
constexpr BYTE INHERITED_BY_ALL = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

// The SID is held as text so that two lists compare with == by value, not by pointer into a
// descriptor.
struct Entry {
    BYTE type;
    BYTE flags;
    ACCESS_MASK mask;
    std::wstring sid;
    bool operator==(const Entry& other) const {
        return type == other.type && flags == other.flags && mask == other.mask && sid == other.sid;
    }
};

// A failed conversion gives "?", which equals no real SID, so such an entry matches nothing
// expected.
std::wstring SidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return L"?";
    }
    // The returned wstring is built from text before owned releases the buffer at scope exit.
    const UniqueLocalMem owned(text);
    return text;
}

// The key's access list as the platform reports it, read independently of the code under test.
std::vector<Entry> EntriesOf(HKEY key) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // dacl points inside descriptor, so it is valid only while owned holds descriptor.
    const DWORD read = GetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                       nullptr, &descriptor);
    EXPECT_EQ(0u, read) << "GetSecurityInfo";
    const UniqueLocalMem owned(descriptor);
    std::vector<Entry> entries;
    // A null list yields no entries rather than a dereference.
    for (DWORD index = 0; dacl != nullptr && index < dacl->AceCount; ++index) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        // Each entry is read through the allow-entry layout, but its own header type is recorded,
        // so an entry of another type never passes for the grant.
        if (GetAce(dacl, index, reinterpret_cast<void**>(&ace))) {
            entries.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask, SidText(&ace->SidStart)});
        }
    }
    return entries;
}

std::vector<Entry> EntriesOf(HKEY root, const std::wstring& path) {
    UniqueRegKey key;
    // A failed open is reported and gives an empty list, so the later checks fail instead of using
    // a null handle.
    EXPECT_EQ(0, RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put())) << path.c_str();
    return key ? EntriesOf(key.get()) : std::vector<Entry>{};
}

bool GrantsEveryone(const std::vector<Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& entry) {
        // Either form of full access counts, so the check holds whether the grant is stored as
        // GENERIC_ALL or as the key rights.
        return entry.type == ACCESS_ALLOWED_ACE_TYPE && entry.sid == EVERYONE &&
               (entry.mask == GENERIC_ALL || entry.mask == KEY_ALL_ACCESS) &&
               (entry.flags & INHERITED_BY_ALL) == INHERITED_BY_ALL;
    });
}

bool Holds(const std::vector<Entry>& entries, const std::vector<Entry>& expected) {
    // True when each expected entry appears anywhere in entries; order and extra entries are
    // ignored, and an empty expected list always holds.
    return std::all_of(expected.begin(), expected.end(), [&](const Entry& entry) {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    });
}

// A list of two entries of our own, none of them for Everyone, so that what the grant keeps
// and adds shows. The test runs as an administrator, who keeps every right.
void SetList(HKEY key, ACCESS_MASK adminRights) {
    PSID admins = nullptr;
    PSID system = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(ADMINISTRATORS, &admins));
    ASSERT_TRUE(ConvertStringSidToSidW(SYSTEM, &system));
    const UniqueLocalMem ownedAdmins(admins);
    const UniqueLocalMem ownedSystem(system);
    // Zero-initialised, so neither entry carries inheritance flags.
    EXPLICIT_ACCESS_W entries[2] = {};
    entries[0].grfAccessPermissions = adminRights;
    entries[0].grfAccessMode = GRANT_ACCESS;
    entries[0].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[0].Trustee.ptstrName = static_cast<LPWSTR>(admins);
    // The copy keeps the grant mode and SID trustee form; only the rights and the SID change.
    entries[1] = entries[0];
    entries[1].grfAccessPermissions = KEY_READ;
    entries[1].Trustee.ptstrName = static_cast<LPWSTR>(system);
    PACL acl = nullptr;
    // With no old list, the result holds just these two entries, so whatever the key had is
    // replaced.
    ASSERT_EQ(0u, SetEntriesInAclW(2, entries, nullptr, &acl));
    const UniqueLocalMem ownedAcl(acl);
    ASSERT_EQ(0u, SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr));
}

void SetKnownList(HKEY key) {
    SetList(key, KEY_ALL_ACCESS);
}

// A test key with children two levels deep, each opened with every right.
class EveryoneAccessGrantTest : public ::testing::Test {
protected:
    // Every key gets the same list, and the exactly-two check on the test key proves nothing else
    // was left on it.
    void SetUp() override {
        for (const wchar_t* child : {L"a", L"a\\deep", L"b"}) {
            UniqueRegKey created;
            ASSERT_EQ(0, RegCreateKeyExW(registry.root(), registry.path(child).c_str(), 0, nullptr, 0,
                                         KEY_ALL_ACCESS, nullptr, created.put(), nullptr));
        }
        for (const wchar_t* path : {L"", L"a", L"a\\deep", L"b"}) {
            UniqueRegKey key;
            ASSERT_EQ(0, RegOpenKeyExW(registry.root(), registry.path(path).c_str(), 0, KEY_ALL_ACCESS, key.put()));
            SetKnownList(key.get());
        }
        known = EntriesOf(registry.handle());
        ASSERT_EQ(2u, known.size());
        // Opened after the lists are written, so this handle has full access under the new list.
        ASSERT_EQ(0, RegOpenKeyExW(registry.root(), registry.path().c_str(), 0, KEY_ALL_ACCESS, key.put()));
    }

    // Opens the child afresh each time, so the list read is the current one.
    std::vector<Entry> Child(const wchar_t* child) { return EntriesOf(registry.root(), registry.path(child)); }

    TestRegistryKey registry;
    std::vector<Entry> known;
    // The test key opened with every right, used by the tests to read its list.
    UniqueRegKey key;
};

TEST_F(EveryoneAccessGrantTest, AddsAnInheritedFullAccessEntryForEveryoneAndKeepsTheOthers) {
    CRegKey wrapper;
    ASSERT_EQ(0u, wrapper.Open(registry.root(), registry.path().c_str(), KEY_ALL_ACCESS));
    EXPECT_EQ(0u, wrapper.GrantEveryoneFullAccess(false));
    const auto entries = EntriesOf(key.get());
    EXPECT_TRUE(GrantsEveryone(entries));
    EXPECT_TRUE(Holds(entries, known));
    // A non-recursive grant leaves the children untouched.
    EXPECT_FALSE(GrantsEveryone(Child(L"a")));
}

TEST_F(EveryoneAccessGrantTest, RecursiveReachesEverySubKey) {
    CRegKey wrapper;
    ASSERT_EQ(0u, wrapper.Open(registry.root(), registry.path().c_str(), KEY_ALL_ACCESS));
    EXPECT_EQ(0u, wrapper.GrantEveryoneFullAccess(true));
    // The empty path is the test key itself; each of the four must hold the grant and keep known.
    for (const wchar_t* path : {L"", L"a", L"a\\deep", L"b"}) {
        SCOPED_TRACE(path);
        const auto entries = EntriesOf(registry.root(), registry.path(path));
        EXPECT_TRUE(GrantsEveryone(entries));
        EXPECT_TRUE(Holds(entries, known));
    }
}

TEST_F(EveryoneAccessGrantTest, ASubKeyThatDoesNotOpenIsPassedOverAndTheWalkGoesOn) {
    // "a" lets administrators only read, so it does not open with every right; its owner may
    // still change its list, which puts it back for the clean-up.
    UniqueRegKey a;
    // WRITE_DAC alone is enough to replace the list even after administrators lose full access.
    ASSERT_EQ(0, RegOpenKeyExW(registry.root(), registry.path(L"a").c_str(), 0, WRITE_DAC, a.put()));
    SetList(a.get(), KEY_READ);
    // The destructor runs on every way out of the test, including a failed ASSERT.
    struct Restore {
        HKEY key;
        ~Restore() { SetKnownList(key); }
    } restore{a.get()};
    UniqueRegKey probe;
    // Confirms the precondition: a full-access open of a is now refused.
    ASSERT_EQ(ERROR_ACCESS_DENIED,
              RegOpenKeyExW(registry.root(), registry.path(L"a").c_str(), 0, KEY_ALL_ACCESS, probe.put()));

    CRegKey wrapper;
    ASSERT_EQ(0u, wrapper.Open(registry.root(), registry.path().c_str(), KEY_ALL_ACCESS));
    // The refused subkey does not make the call fail.
    EXPECT_EQ(0u, wrapper.GrantEveryoneFullAccess(true));
    EXPECT_TRUE(GrantsEveryone(EntriesOf(key.get())));
    EXPECT_FALSE(GrantsEveryone(Child(L"a")));
    // a\deep is reached only through a, so it is skipped too, while b still gets the grant.
    EXPECT_FALSE(GrantsEveryone(Child(L"a\\deep")));
    EXPECT_TRUE(GrantsEveryone(Child(L"b")));
}

TEST_F(EveryoneAccessGrantTest, WithoutAccessListsNothingChanges) {
    SecurityFunctions functions(std::make_shared<FixedPlatform>(false));
    // Built on FixedPlatform(false), the recursive grant still returns 0 but leaves the test key
    // and a\deep exactly as known.
    EXPECT_EQ(0u, Vornix::grantEveryoneFullAccess(key.get(), true, functions));
    EXPECT_EQ(known, EntriesOf(key.get()));
    EXPECT_EQ(known, Child(L"a\\deep"));
}

TEST(EveryoneAccessGrant, WithoutAKeyTheAnswerIs87) {
    CRegKey unopened;
    // An unopened wrapper and a null handle both give ERROR_INVALID_PARAMETER.
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), unopened.GrantEveryoneFullAccess(false));
    SecurityFunctions functions;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), Vornix::grantEveryoneFullAccess(nullptr, false, functions));
}

} // namespace
