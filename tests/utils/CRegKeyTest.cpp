/*
 * Tests the registry key wrapper CRegKey, mostly against a scratch key from TestRegistryKey and
 * once against an in-memory CRegKeyImpl subclass. The fixture writes malformed values straight
 * through RegSetValueExW, so the typed readers see exactly the bytes a test chose, and it checks
 * results through the raw API. One table of typed round trips drives both the real-registry test
 * and the in-memory test; with the in-memory store, the registry key must end up with no values.
 * The remaining tests cover the held handle: Open, Create and Attach over a held key,
 * delete-on-close, Detach, refusals on an unopened key, deletion, enumeration, change notification
 * and security descriptors.
 */
#include "utils/CRegKey.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestRegistryKey.h"
#include "utils/CRegKeyImpl.h"

namespace {

using Vornix::CRegKey;
using Vornix::UniqueHandle;
using Vornix::UniqueRegKey;
using Vornix::internal::CRegKeyImpl;
using Bytes = std::vector<BYTE>;

// {6B29FC40-CA47-1067-B31D-00DD010662DA}
constexpr GUID kSampleId = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};

// Raw UTF-16 bytes of the string, with a terminator only if the string itself holds one:
// std::wstring(L"1", 2) gives 4 bytes, '1' then zero, while bytesOf(L"ab") gives 4 bytes and no
// zero.
Bytes bytesOf(const std::wstring& text) {
    const auto* first = reinterpret_cast<const BYTE*>(text.data());
    return Bytes(first, first + text.size() * sizeof(wchar_t));
}

// Keeps values in memory: shows which operations go through the two storage slots.
class MemoryImpl : public CRegKeyImpl {
  public:
    // Follows the contract of RegQueryValueExW: an unknown name gives ERROR_FILE_NOT_FOUND, and a
    // null name reads the default value, kept under the empty name.
    DWORD ReadValue(const wchar_t* name, DWORD* type, void* buffer, DWORD* size) override {
        const auto found = values.find(name ? name : L"");
        if (found == values.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        const auto& [storedType, data] = found->second;
        if (type) {
            *type = storedType;
        }
        // Without a size pointer only the type can be asked for; a buffer with nowhere to put its
        // size is refused.
        if (!size) {
            return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
        }
        // The size is always reported back. With 5 stored bytes and *size 8 the data is copied and
        // *size becomes 5. With *size 2 nothing is copied, the result is ERROR_MORE_DATA and *size
        // is 5. A null buffer is a plain size query and succeeds.
        const DWORD needed = static_cast<DWORD>(data.size());
        const bool fits = *size >= needed;
        if (buffer && fits) {
            std::memcpy(buffer, data.data(), needed);
        }
        *size = needed;
        return buffer && !fits ? ERROR_MORE_DATA : ERROR_SUCCESS;
    }

    // Null data or a size of zero is refused before anything is stored.
    DWORD WriteValue(const wchar_t* name, DWORD type, const void* data, DWORD size) override {
        if (!data || size == 0) {
            return ERROR_INVALID_PARAMETER;
        }
        const auto* first = static_cast<const BYTE*>(data);
        // A second write under the same name replaces both type and bytes.
        values[name ? name : L""] = {type, Bytes(first, first + size)};
        return ERROR_SUCCESS;
    }

    // Type and bytes by value name; the tests read the type as .first.
    std::map<std::wstring, std::pair<DWORD, Bytes>> values;
};

// Each test gets a fresh scratch key (testKey); raw helpers go around CRegKey so that what it
// wrote or will read is checked independently.
class CRegKeyTest : public testing::Test {
  protected:
    // Stores exactly the given bytes: the system would count a zero character that follows
    // unterminated text as part of it, so what follows here is never zero.
    void setRaw(const wchar_t* name, DWORD type, const Bytes& data) {
        Bytes guarded = data;
        // The guard bytes lie past the size handed to RegSetValueExW and are never stored; they
        // also give an empty value a valid data pointer.
        guarded.insert(guarded.end(), {'?', '?', '?'});
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(testKey.handle(), name, 0, type, guarded.data(),
                                                static_cast<DWORD>(data.size())));
    }

    // Removing the contents may or may not take the key itself along; either way nothing is left.
    bool holdsNothing(const std::wstring& child) {
        // A key that is gone counts as empty, since a delete-on-close may remove it.
        UniqueRegKey opened;
        const LSTATUS status =
            RegOpenKeyExW(testKey.root(), testKey.path(child).c_str(), 0, KEY_READ, opened.put());
        if (status == ERROR_FILE_NOT_FOUND) {
            return true;
        }
        // Starting both counts at MAXDWORD makes a failed query read as "not empty" instead of
        // passing.
        DWORD subKeys = MAXDWORD;
        DWORD values = MAXDWORD;
        RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        return subKeys == 0 && values == 0;
    }

    // Type and byte size as the registry holds them.
    std::pair<DWORD, DWORD> rawTypeAndSize(const wchar_t* name) {
        // Null data asks only for type and stored size in bytes.
        DWORD type = REG_NONE;
        DWORD size = 0;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(testKey.handle(), name, nullptr, &type, nullptr, &size));
        return {type, size};
    }

    DWORD rawValueCount() {
        // MAXDWORD again, so that a failed query cannot pass for zero values.
        DWORD count = MAXDWORD;
        RegQueryInfoKeyW(testKey.handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         nullptr, nullptr, nullptr, nullptr);
        return count;
    }

    // RegCreateKeyExW makes any missing intermediate keys too, so "a\\b\\c" builds the whole
    // chain.
    void createRaw(const std::wstring& child) {
        UniqueRegKey created;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(testKey.root(), testKey.path(child).c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, created.put(), nullptr));
    }

    // An empty child opens the test key itself, as the Attach test relies on.
    UniqueRegKey openRaw(const std::wstring& child) {
        UniqueRegKey opened;
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(testKey.root(), testKey.path(child).c_str(), 0, KEY_ALL_ACCESS,
                                               opened.put()));
        return opened;
    }

    // Opens with the default access of CRegKey::Open.
    void openTestKey(CRegKey& key) {
        ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path().c_str()));
    }

    PelmoraTests::TestRegistryKey testKey;
};

// One typed value: the registry type it must be stored as, how to write it, and the checks that
// read it back.
struct RoundTrip {
    const wchar_t* name;
    DWORD storedType;
    std::function<DWORD(CRegKey&)> write;
    std::function<void(CRegKey&)> readBack;
};

// Shared by the real-registry and in-memory tests; each case uses its own value name, so the order
// does not matter.
const std::vector<RoundTrip>& roundTrips() {
    static const std::vector<RoundTrip> cases = {
        {L"dword", REG_DWORD, [](CRegKey& key) { return key.WriteDword(L"dword", 0xDEADBEEF); },
         [](CRegKey& key) {
             DWORD value = 0;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"dword", value));
             EXPECT_EQ(0xDEADBEEFu, value);
         }},
        {L"qword", REG_QWORD, [](CRegKey& key) { return key.WriteQword(L"qword", 0x0123456789ABCDEFull); },
         [](CRegKey& key) {
             ULONGLONG value = 0;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadQword(L"qword", value));
             EXPECT_EQ(0x0123456789ABCDEFull, value);
         }},
        {L"string", REG_SZ,
         [](CRegKey& key) { return key.WriteString(L"string", L"Gr\u00FC\u00DFe aus Pelmora"); },
         [](CRegKey& key) {
             std::wstring text;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"string", text));
             EXPECT_EQ(L"Gr\u00FC\u00DFe aus Pelmora", text);
             wchar_t buffer[32] = {};
             DWORD count = 32;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadStringBuffer(L"string", buffer, &count));
             // 18 is the 17 characters of the text plus its terminator: the reported count
             // includes the zero.
             EXPECT_EQ(18u, count);
         }},
        {L"empty", REG_SZ, [](CRegKey& key) { return key.WriteString(L"empty", L""); },
         [](CRegKey& key) {
             // Starts non-empty to show that an empty value really overwrites the output.
             std::wstring text = L"old";
             EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"empty", text));
             EXPECT_EQ(L"", text);
         }},
        {L"expand", REG_EXPAND_SZ,
         [](CRegKey& key) { return key.WriteString(L"expand", L"%TEMP%\\logs", REG_EXPAND_SZ); },
         [](CRegKey& key) {
             std::wstring text;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"expand", text));
             EXPECT_EQ(L"%TEMP%\\logs", text);
         }},
        {L"binary", REG_BINARY,
         [](CRegKey& key) {
             // Zero bytes at the start and end show binary data is neither cut nor padded at a
             // zero.
             const BYTE data[] = {0x00, 0x01, 0x7F, 0xFF, 0x00};
             return key.WriteBinary(L"binary", data, sizeof data);
         },
         [](CRegKey& key) {
             BYTE data[8] = {};
             DWORD size = sizeof data;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadBinary(L"binary", data, &size));
             EXPECT_EQ((Bytes{0x00, 0x01, 0x7F, 0xFF, 0x00}), Bytes(data, data + size));
         }},
        {L"multi", REG_MULTI_SZ, [](CRegKey& key) { return key.WriteMultiString(L"multi", L"one\0two\0"); },
         [](CRegKey& key) {
             wchar_t buffer[16];
             DWORD count = 16;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadMultiString(L"multi", buffer, &count));
             // 9 characters: "one", zero, "two", zero, and the closing zero.
             EXPECT_EQ(std::wstring(L"one\0two\0", 9), std::wstring(buffer, count));
         }},
        {L"guid", REG_SZ, [](CRegKey& key) { return key.WriteGuid(L"guid", kSampleId); },
         [](CRegKey& key) {
             GUID id{};
             EXPECT_EQ(ERROR_SUCCESS, key.ReadGuid(L"guid", id));
             EXPECT_TRUE(IsEqualGUID(kSampleId, id));
             std::wstring text;
             EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"guid", text));
             // A GUID is stored as braced upper-case text of type REG_SZ, readable as a plain
             // string.
             EXPECT_EQ(L"{6B29FC40-CA47-1067-B31D-00DD010662DA}", text);
         }},
    };
    return cases;
}

// Besides the read back, checks the type the registry actually holds for each value.
TEST_F(CRegKeyTest, TypedValuesRoundTripThroughTheRegistry) {
    CRegKey key;
    openTestKey(key);
    for (const RoundTrip& trip : roundTrips()) {
        SCOPED_TRACE(testing::Message() << trip.name);
        ASSERT_EQ(ERROR_SUCCESS, trip.write(key));
        EXPECT_EQ(trip.storedType, rawTypeAndSize(trip.name).first);
        trip.readBack(key);
    }
}

// The key is opened on the real test key, but values go to the memory store; no typed call may
// bypass ReadValue and WriteValue.
TEST_F(CRegKeyTest, TypedOperationsGoThroughTheStorageSlotsOfADerivedImplementation) {
    const auto memory = std::make_shared<MemoryImpl>();
    CRegKey key(memory);
    openTestKey(key);
    for (const RoundTrip& trip : roundTrips()) {
        SCOPED_TRACE(testing::Message() << trip.name);
        ASSERT_EQ(ERROR_SUCCESS, trip.write(key));
        ASSERT_EQ(1u, memory->values.count(trip.name));
        EXPECT_EQ(trip.storedType, memory->values[trip.name].first);
        trip.readBack(key);
    }
    // Nothing reached the registry, so every typed read and write went through the overrides.
    EXPECT_EQ(0u, rawValueCount());
}

TEST_F(CRegKeyTest, ReadDwordAcceptsOnlyFourBytesOfTypeDword) {
    // Four bytes, the size of a DWORD, but of type REG_SZ: the type alone must cause rejection.
    setRaw(L"short text", REG_SZ, bytesOf(std::wstring(L"1", 2)));
    setRaw(L"long text", REG_SZ, bytesOf(std::wstring(L"12345678", 9)));
    // The right type with too few bytes is invalid data, while too many bytes (eight) is reported
    // as ERROR_MORE_DATA.
    setRaw(L"two bytes", REG_DWORD, Bytes{1, 2});
    setRaw(L"eight bytes", REG_DWORD, Bytes(8, 1));
    const struct {
        const wchar_t* name;
        DWORD expected;
    } cases[] = {
        {L"short text", ERROR_INVALID_DATA},
        {L"long text", ERROR_INVALID_DATA}, // the wrong type counts, not the size
        {L"two bytes", ERROR_INVALID_DATA},
        {L"eight bytes", ERROR_MORE_DATA},
        {L"missing", ERROR_FILE_NOT_FOUND},
    };
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        DWORD value = 77;
        EXPECT_EQ(c.expected, key.ReadDword(c.name, value));
        // The output keeps its old value of 77 on every failure.
        EXPECT_EQ(77u, value);
    }
}

TEST_F(CRegKeyTest, ReadStringBufferChecksTypeAndTermination) {
    // Four bytes with no terminating zero.
    setRaw(L"unterminated", REG_SZ, bytesOf(L"ab"));
    // Three bytes cannot hold whole UTF-16 characters.
    setRaw(L"odd", REG_SZ, Bytes{'a', 0, 0});
    setRaw(L"empty", REG_SZ, Bytes{});
    // REG_EXPAND_SZ is read as text without expansion.
    setRaw(L"expand", REG_EXPAND_SZ, bytesOf(std::wstring(L"x", 2)));
    setRaw(L"number", REG_DWORD, Bytes(4, 0));
    // Eleven characters with the terminator do not fit in 8, giving ERROR_MORE_DATA.
    setRaw(L"long", REG_SZ, bytesOf(std::wstring(L"0123456789", 11)));
    const struct {
        const wchar_t* name;
        DWORD capacity;
        DWORD expected;
        DWORD count;
        const wchar_t* text;
    } cases[] = {
        {L"unterminated", 8, ERROR_INVALID_DATA, 0, nullptr},
        {L"odd", 8, ERROR_INVALID_DATA, 0, nullptr},
        {L"empty", 8, ERROR_SUCCESS, 0, L""},
        {L"empty", 0, ERROR_SUCCESS, 0, L"??"}, // no room, so nothing is written
        {L"expand", 8, ERROR_SUCCESS, 2, L"x"},
        {L"number", 8, ERROR_INVALID_DATA, 0, nullptr},
        {L"long", 8, ERROR_MORE_DATA, 0, nullptr},
        {L"missing", 8, ERROR_FILE_NOT_FOUND, 0, nullptr},
    };
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        wchar_t buffer[8] = {L'?', L'?'};
        DWORD count = c.capacity;
        EXPECT_EQ(c.expected, key.ReadStringBuffer(c.name, buffer, &count));
        // On any failure the count is reset to 0; "expand" reports 2, the character and its
        // terminator, while the empty value reports 0.
        EXPECT_EQ(c.count, count);
        if (c.text) {
            EXPECT_STREQ(c.text, buffer);
        }
    }
}

TEST_F(CRegKeyTest, StringSizeQueryCountsEnoughCharactersForTheRead) {
    setRaw(L"text", REG_SZ, bytesOf(std::wstring(L"abc", 4)));
    setRaw(L"odd", REG_SZ, Bytes{'a', 0, 0});
    setRaw(L"empty", REG_SZ, Bytes{});
    CRegKey key;
    openTestKey(key);
    DWORD count = 0;
    // A null buffer asks for the size: "abc" and its zero are 8 bytes, so 4 characters.
    EXPECT_EQ(ERROR_SUCCESS, key.ReadStringBuffer(L"text", nullptr, &count));
    EXPECT_EQ(4u, count);
    // Rounded up, so that the read that follows sees the whole value and rejects it.
    EXPECT_EQ(ERROR_SUCCESS, key.ReadStringBuffer(L"odd", nullptr, &count));
    // Three bytes round up to 2 characters rather than down to 1.
    EXPECT_EQ(2u, count);
    std::wstring text = L"kept";
    EXPECT_EQ(ERROR_INVALID_DATA, key.ReadString(L"odd", text));
    // The rejected read leaves the string as it was.
    EXPECT_EQ(L"kept", text);
    EXPECT_EQ(ERROR_SUCCESS, key.ReadStringBuffer(L"empty", nullptr, &count));
    // A value of zero bytes needs no characters and reads as an empty string.
    EXPECT_EQ(0u, count);
    EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"empty", text));
    EXPECT_EQ(L"", text);
}

TEST_F(CRegKeyTest, ReadMultiStringRequiresTwoClosingZeros) {
    // Five bytes: an odd length is rejected before the zeros are looked at.
    setRaw(L"odd", REG_MULTI_SZ, Bytes{'a', 0, 0, 0, 0});
    setRaw(L"zero bytes", REG_MULTI_SZ, Bytes{});
    // A single byte cannot even hold one zero character.
    setRaw(L"one byte", REG_MULTI_SZ, Bytes{0});
    setRaw(L"no zero", REG_MULTI_SZ, bytesOf(L"a"));
    // "a" followed by one zero ends the string but not the list.
    setRaw(L"one zero", REG_MULTI_SZ, bytesOf(std::wstring(L"a", 2)));
    // Well-formed list data stored as REG_SZ is still rejected by type.
    setRaw(L"plain string", REG_SZ, bytesOf(std::wstring(L"a\0", 3)));
    // A single zero character is the empty list and reports a count of 1.
    setRaw(L"empty list", REG_MULTI_SZ, bytesOf(std::wstring(1, L'\0')));
    // "a", zero, zero: 3 characters. A capacity of 2 gives ERROR_MORE_DATA with the count reset to
    // 0; capacities of 1 and 0 give ERROR_INSUFFICIENT_BUFFER with the count left as passed in.
    setRaw(L"one item", REG_MULTI_SZ, bytesOf(std::wstring(L"a\0", 3)));
    const struct {
        const wchar_t* name;
        DWORD capacity;
        DWORD expected;
        DWORD count;
    } cases[] = {
        {L"odd", 8, ERROR_INVALID_DATA, 0},
        {L"zero bytes", 8, ERROR_INVALID_DATA, 0},
        {L"one byte", 8, ERROR_INVALID_DATA, 0},
        {L"no zero", 8, ERROR_INVALID_DATA, 0},
        {L"one zero", 8, ERROR_INVALID_DATA, 0},
        {L"plain string", 8, ERROR_INVALID_DATA, 0},
        {L"empty list", 8, ERROR_SUCCESS, 1},
        {L"one item", 8, ERROR_SUCCESS, 3},
        {L"one item", 2, ERROR_MORE_DATA, 0},
        {L"one item", 1, ERROR_INSUFFICIENT_BUFFER, 1},
        {L"one item", 0, ERROR_INSUFFICIENT_BUFFER, 0},
    };
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", capacity " << c.capacity);
        wchar_t buffer[8];
        DWORD count = c.capacity;
        EXPECT_EQ(c.expected, key.ReadMultiString(c.name, buffer, &count));
        EXPECT_EQ(c.count, count);
    }
}

TEST_F(CRegKeyTest, ReadGuidAcceptsOnlyBracedIdentifiers) {
    const struct {
        const wchar_t* text;
        DWORD expected;
    } cases[] = {
        {L"{6B29FC40-CA47-1067-B31D-00DD010662DA}", ERROR_SUCCESS},
        {L"6B29FC40-CA47-1067-B31D-00DD010662DA", ERROR_INVALID_DATA},
        {L"{6B29FC40-CA47-1067-B31D-00DD010662DZ}", ERROR_INVALID_DATA},
        {L"{6B29FC40-CA47-1067-B31D-00DD010662DA}x", ERROR_INVALID_DATA},
        {L"", ERROR_INVALID_DATA},
    };
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.text)));
        ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"id", c.text));
        // Starts at the sample GUID so that a failure visibly changes it.
        GUID id = kSampleId;
        EXPECT_EQ(c.expected, key.ReadGuid(L"id", id));
        // On failure the output is cleared to an all-zero GUID rather than left as it was.
        EXPECT_TRUE(IsEqualGUID(c.expected == ERROR_SUCCESS ? kSampleId : GUID{}, id));
    }
}

// The list is passed as a bare pointer, so WriteMultiString must find its end by the double zero.
TEST_F(CRegKeyTest, WriteMultiStringStoresEveryStringAndTheClosingZero) {
    const struct {
        std::wstring list;
        DWORD bytes;
    } cases[] = {
        {std::wstring(L"a\0b\0", 5), 10},
        {std::wstring(L"abc\0", 5), 10},
        {std::wstring(1, L'\0'), 2},
    };
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes);
        ASSERT_EQ(ERROR_SUCCESS, key.WriteMultiString(L"list", c.list.c_str()));
        EXPECT_EQ(std::make_pair(DWORD{REG_MULTI_SZ}, c.bytes), rawTypeAndSize(L"list"));
    }
}

TEST_F(CRegKeyTest, OpenOverAHeldKeyClosesItFirst) {
    // "old" gets a child so the delete-on-close that Open triggers has to go below the key.
    createRaw(L"old\\child");
    // "new" lies under the key opened next and must survive the old key's deletion.
    createRaw(L"new");
    setRaw(L"marker", REG_DWORD, Bytes{7, 0, 0, 0});
    CRegKeyImpl key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path(L"old").c_str(), KEY_ALL_ACCESS));
    // Deleting on close makes the close of the old key visible.
    key.SetDeleteOnClose(true);
    EXPECT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path().c_str()));
    EXPECT_TRUE(holdsNothing(L"old"));
    EXPECT_TRUE(testKey.exists(L"new"));
    // The flag belonged to the old key and does not carry over to the newly opened one.
    EXPECT_FALSE(key.GetDeleteOnClose());
    DWORD marker = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"marker", marker));
    EXPECT_EQ(7u, marker);
}

TEST_F(CRegKeyTest, FailedOpenOrCreateKeepsTheHeldKey) {
    setRaw(L"marker", REG_DWORD, Bytes{7, 0, 0, 0});
    CRegKeyImpl key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path().c_str(), KEY_ALL_ACCESS));
    key.SetDeleteOnClose(true);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(testKey.root(), testKey.path(L"missing").c_str()));
    // A null parent fails before anything held is closed.
    EXPECT_EQ(ERROR_INVALID_HANDLE, key.Create(nullptr, L"x"));
    EXPECT_TRUE(key.GetDeleteOnClose());
    DWORD marker = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"marker", marker));
    EXPECT_EQ(7u, marker);
    // Cleared so that the test key itself is not emptied when the object goes out of scope.
    key.SetDeleteOnClose(false);
}

TEST_F(CRegKeyTest, CreateReportsWhetherTheKeyExisted) {
    CRegKey key;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(testKey.root(), testKey.path(L"made").c_str(), nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &disposition));
    EXPECT_EQ(DWORD{REG_CREATED_NEW_KEY}, disposition);
    ASSERT_EQ(ERROR_SUCCESS, key.Create(testKey.root(), testKey.path(L"made").c_str(), nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &disposition));
    EXPECT_EQ(DWORD{REG_OPENED_EXISTING_KEY}, disposition);
    EXPECT_EQ(ERROR_SUCCESS, key.WriteDword(L"inside", 1));
    // The value landed in "made", so Create leaves the created key as the held one.
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueExW(openRaw(L"made").get(), L"inside", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(CRegKeyTest, DeleteTreeRemovesNestedSubKeysAndNothingElse) {
    for (const wchar_t* child : {L"tree\\a\\b\\c", L"tree\\a\\d", L"tree\\e", L"keep\\x"}) {
        createRaw(child);
    }
    const Bytes text = bytesOf(std::wstring(L"x", 2));
    // 4 bytes: 'x' and its terminator. A value in the tree checks that values go with the keys.
    RegSetValueExW(openRaw(L"tree\\a\\b").get(), L"v", 0, REG_SZ, text.data(), 4);
    CRegKey key;
    openTestKey(key);
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteTree(L"tree"));
    EXPECT_FALSE(testKey.exists(L"tree"));
    EXPECT_TRUE(testKey.exists(L"keep\\x"));
    // A second delete of a tree that no longer exists reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.DeleteTree(L"tree"));
}

TEST_F(CRegKeyTest, DeleteSubKeyRemovesOnlyALeaf) {
    createRaw(L"parent\\child");
    CRegKey key;
    openTestKey(key);
    // A key with children cannot be removed this way; only a failure is required, not a particular
    // code.
    EXPECT_NE(ERROR_SUCCESS, key.DeleteSubKey(L"parent"));
    EXPECT_TRUE(testKey.exists(L"parent\\child"));
    CRegKey parent;
    ASSERT_EQ(ERROR_SUCCESS, parent.Open(testKey.root(), testKey.path(L"parent").c_str()));
    EXPECT_EQ(ERROR_SUCCESS, parent.DeleteSubKey(L"child"));
    EXPECT_EQ(ERROR_SUCCESS, key.DeleteSubKey(L"parent"));
    EXPECT_FALSE(testKey.exists(L"parent"));
}

TEST_F(CRegKeyTest, DeleteOnCloseRemovesTheKeyWithEverythingBelow) {
    createRaw(L"doomed\\child\\grandchild");
    createRaw(L"dropped\\child");
    {
        CRegKeyImpl key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path(L"doomed").c_str(), KEY_ALL_ACCESS));
        key.SetDeleteOnClose(true);
        // Written after delete-on-close is set, so Close must empty values as well as subkeys.
        EXPECT_EQ(ERROR_SUCCESS, key.WriteDword(L"value", 1));
        EXPECT_EQ(ERROR_SUCCESS, key.Close());
        EXPECT_FALSE(key.GetDeleteOnClose());
        // Close has cleared the flag, so a second Close has nothing left to do and succeeds.
        EXPECT_EQ(ERROR_SUCCESS, key.Close());
    }
    EXPECT_TRUE(holdsNothing(L"doomed"));
    {
        CRegKeyImpl key;
        // The destructor alone must carry out the pending delete-on-close.
        ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path(L"dropped").c_str(), KEY_ALL_ACCESS));
        key.SetDeleteOnClose(true);
    }
    EXPECT_TRUE(holdsNothing(L"dropped"));
}

TEST_F(CRegKeyTest, CloseReportsAKeyThatCouldNotBeEmptied) {
    setRaw(L"kept", REG_DWORD, Bytes(4, 0));
    CRegKeyImpl key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path().c_str(), KEY_READ));
    key.SetDeleteOnClose(true);
    // Opened without the right to remove values, so the value stays and Close must say so.
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.Close());
    EXPECT_EQ(std::make_pair(DWORD{REG_DWORD}, DWORD{4}), rawTypeAndSize(L"kept"));
    // The flag is cleared even when the emptying failed, so the second Close does not try again.
    EXPECT_FALSE(key.GetDeleteOnClose());
    EXPECT_EQ(ERROR_SUCCESS, key.Close());
}

TEST_F(CRegKeyTest, DetachHandsOverTheHandleAndAttachTakesItBack) {
    setRaw(L"marker", REG_DWORD, Bytes{7, 0, 0, 0});
    CRegKey key;
    openTestKey(key);
    // Detach hands the raw handle to the caller, who now owns it and must close it.
    UniqueRegKey detached(key.Detach());
    ASSERT_TRUE(detached);
    DWORD marker = 0;
    // Without a handle the key behaves like an unopened one.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, key.ReadDword(L"marker", marker));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(detached.get(), L"marker", nullptr, nullptr, nullptr, nullptr));
    // release() passes ownership back, so the handle is not closed twice.
    key.Attach(detached.release());
    EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"marker", marker));
    EXPECT_EQ(7u, marker);
}

TEST_F(CRegKeyTest, AttachOverAHeldKeyClosesIt) {
    createRaw(L"held\\child");
    setRaw(L"marker", REG_DWORD, Bytes{7, 0, 0, 0});
    CRegKeyImpl key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path(L"held").c_str(), KEY_ALL_ACCESS));
    key.SetDeleteOnClose(true);
    // The test key itself, held by UniqueRegKey until Attach takes it.
    UniqueRegKey other = openRaw(L"");
    key.Attach(other.release());
    // Attach closed the held key and carried out its pending delete-on-close.
    EXPECT_TRUE(holdsNothing(L"held"));
    EXPECT_FALSE(key.GetDeleteOnClose());
    DWORD marker = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"marker", marker));
}

// A never-opened CRegKey refuses every key operation with ERROR_INVALID_PARAMETER, while Close
// succeeds and Detach yields a null handle.
TEST(CRegKeyRefusals, EveryKeyOperationNeedsAnOpenKey) {
    const struct {
        const char* operation;
        std::function<DWORD(CRegKey&)> call;
    } cases[] = {
        {"ReadBinary",
         [](CRegKey& k) {
             BYTE b[4];
             DWORD s = 4;
             return k.ReadBinary(L"v", b, &s);
         }},
        {"ReadDword",
         [](CRegKey& k) {
             DWORD v;
             return k.ReadDword(L"v", v);
         }},
        {"ReadQword",
         [](CRegKey& k) {
             ULONGLONG v;
             return k.ReadQword(L"v", v);
         }},
        {"ReadString",
         [](CRegKey& k) {
             std::wstring t;
             return k.ReadString(L"v", t);
         }},
        {"ReadStringBuffer",
         [](CRegKey& k) {
             wchar_t b[4];
             DWORD c = 4;
             return k.ReadStringBuffer(L"v", b, &c);
         }},
        {"ReadGuid",
         [](CRegKey& k) {
             GUID id;
             return k.ReadGuid(L"v", id);
         }},
        {"GetSecurity",
         [](CRegKey& k) {
             DWORD s = 0;
             return k.GetSecurity(DACL_SECURITY_INFORMATION, nullptr, &s);
         }},
        {"SetSecurity",
         [](CRegKey& k) {
             SECURITY_DESCRIPTOR sd{};
             return k.SetSecurity(DACL_SECURITY_INFORMATION, &sd);
         }},
        {"Flush", [](CRegKey& k) { return k.Flush(); }},
        {"EnumSubKey",
         [](CRegKey& k) {
             wchar_t n[8];
             DWORD c = 8;
             return k.EnumSubKey(0, n, &c);
         }},
        {"NotifyChange",
         [](CRegKey& k) { return k.NotifyChange(false, REG_NOTIFY_CHANGE_LAST_SET, nullptr, false); }},
        {"DeleteSubKey", [](CRegKey& k) { return k.DeleteSubKey(L"s"); }},
        {"DeleteTree", [](CRegKey& k) { return k.DeleteTree(L"s"); }},
        {"DeleteValue", [](CRegKey& k) { return k.DeleteValue(L"v"); }},
    };
    CRegKey key;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(ERROR_INVALID_PARAMETER, c.call(key));
    }
    EXPECT_EQ(ERROR_SUCCESS, key.Close());
    EXPECT_EQ(nullptr, key.Detach());
}

// Null pointers and a zero size are refused while the key is open and writable. The null-text
// writers give ERROR_INVALID_DATA and all other cases ERROR_INVALID_PARAMETER.
TEST_F(CRegKeyTest, MissingArgumentsAreRefusedBeforeTouchingTheKey) {
    const struct {
        const char* operation;
        DWORD expected;
        std::function<DWORD(CRegKey&)> call;
    } cases[] = {
        {"WriteValue without data", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.WriteValue(L"v", REG_BINARY, nullptr, 4); }},
        {"WriteValue of 0 bytes", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.WriteValue(L"v", REG_BINARY, L"x", 0); }},
        {"WriteString without text", ERROR_INVALID_DATA,
         [](CRegKey& k) { return k.WriteString(L"v", nullptr); }},
        {"WriteMultiString without list", ERROR_INVALID_DATA,
         [](CRegKey& k) { return k.WriteMultiString(L"v", nullptr); }},
        {"ReadBinary without size", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.ReadBinary(L"v", nullptr, nullptr); }},
        {"ReadStringBuffer without count", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.ReadStringBuffer(L"v", nullptr, nullptr); }},
        {"GetSecurity without size", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.GetSecurity(DACL_SECURITY_INFORMATION, nullptr, nullptr); }},
        {"SetSecurity without descriptor", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.SetSecurity(DACL_SECURITY_INFORMATION, nullptr); }},
        {"DeleteValue without name", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.DeleteValue(nullptr); }},
        {"DeleteSubKey without name", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.DeleteSubKey(nullptr); }},
        {"DeleteTree without name", ERROR_INVALID_PARAMETER,
         [](CRegKey& k) { return k.DeleteTree(nullptr); }},
    };
    // A child exists, so a delete that went ahead despite a null name would show.
    createRaw(L"child");
    CRegKey key;
    openTestKey(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.expected, c.call(key));
    }
    // None of the refused calls may have written a value or removed the child.
    EXPECT_EQ(0u, rawValueCount());
    EXPECT_TRUE(testKey.exists(L"child"));
}

TEST_F(CRegKeyTest, EnumSubKeyListsEveryChildThenReportsTheEnd) {
    // "gamma\\nested" checks that only direct children are listed, not grandchildren.
    for (const wchar_t* child : {L"alpha", L"beta", L"gamma\\nested"}) {
        createRaw(child);
    }
    CRegKey key;
    openTestKey(key);
    std::set<std::wstring> names;
    DWORD index = 0;
    for (;; ++index) {
        wchar_t name[16];
        DWORD count = 16;
        const DWORD result = key.EnumSubKey(index, name, &count);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(ERROR_NO_MORE_ITEMS, result);
            break;
        }
        // The returned count is used as the name length, so it counts no terminator.
        names.insert(std::wstring(name, count));
    }
    EXPECT_EQ((std::set<std::wstring>{L"alpha", L"beta", L"gamma"}), names);
}

TEST_F(CRegKeyTest, NotifyChangeSignalsAWrittenValue) {
    CRegKey key;
    openTestKey(key);
    UniqueHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Asynchronous watch: the event is signalled later instead of the call blocking.
    ASSERT_EQ(ERROR_SUCCESS, key.NotifyChange(false, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), true));
    // Not signalled until something changes.
    EXPECT_EQ(DWORD{WAIT_TIMEOUT}, WaitForSingleObject(changed.get(), 0));
    setRaw(L"poke", REG_DWORD, Bytes(4, 0));
    // Up to ten seconds for the value written by setRaw to signal the event.
    EXPECT_EQ(DWORD{WAIT_OBJECT_0}, WaitForSingleObject(changed.get(), 10000));
    EXPECT_EQ(ERROR_SUCCESS, key.Flush());
}

TEST_F(CRegKeyTest, SecurityDescriptorReadBackCanBeApplied) {
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(testKey.root(), testKey.path().c_str(), KEY_ALL_ACCESS));
    DWORD size = 0;
    // A size query with no buffer fails with ERROR_INSUFFICIENT_BUFFER but fills in the size
    // needed.
    ASSERT_EQ(ERROR_INSUFFICIENT_BUFFER, key.GetSecurity(DACL_SECURITY_INFORMATION, nullptr, &size));
    ASSERT_GT(size, 0u);
    std::vector<BYTE> descriptor(size);
    ASSERT_EQ(ERROR_SUCCESS, key.GetSecurity(DACL_SECURITY_INFORMATION, descriptor.data(), &size));
    EXPECT_TRUE(IsValidSecurityDescriptor(descriptor.data()));
    // Writing back the DACL just read must be accepted unchanged.
    EXPECT_EQ(ERROR_SUCCESS, key.SetSecurity(DACL_SECURITY_INFORMATION, descriptor.data()));
}

} // namespace
