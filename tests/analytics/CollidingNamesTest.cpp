/*
 * Tests AttributeMap and buildAnalyticsRecord with 4096 distinct names whose hashes agree in the
 * low 32 bits. The names come once from fnvLowBitCollidingNames and are mixed with a few ordinary
 * keys. The map is compared with ReferenceOrder after each growth, and lookups and reassignments
 * are checked for present and absent names. A large JSON-style event is turned into a record whose
 * members must follow the same order rule.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/AnalyticsRecordBuilder.h"
#include "analytics/AttributeMap.h"
#include "analytics/ReferenceOrder.h"
#include "support/CollidingNames.h"

#include "AttributeMapKeys.h"

namespace {

using PelmoraTests::keysOf;

using namespace Corvane::Analytics;

// Names that all land in one bucket of the map, whatever its bucket count, the way a
// hostile client would choose them: every insertion meets every earlier name in the bucket.
const std::vector<std::wstring>& collidingNames() {
    // Built on first use and shared by every test.
    static const std::vector<std::wstring> names = fnvLowBitCollidingNames(12, 7);
    return names;
}

// Colliding names with a few ordinary ones in between, so that the bucket is not alone.
std::vector<std::wstring> insertionOrder(std::size_t collidingCount) {
    std::vector<std::wstring> keys{L"UniqueId", L"Type"};
    for (std::size_t i = 0; i < collidingCount; ++i) {
        keys.push_back(collidingNames()[i]);
        // An ordinary key follows names 0, 500, 1000 and so on, which makes 9 ordinary keys for
        // all 4096 names.
        if (i % 500 == 0) {
            keys.push_back(L"ordinary" + std::to_wstring(i));
        }
    }
    return keys;
}

// Records of thousands of members: show where two part, not all of both.
testing::AssertionResult sameRecord(const std::wstring& expected, const std::wstring& actual) {
    // Given both ends, std::mismatch stops at the shorter string, so a record that is a prefix of
    // the other parts where it ends.
    const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (parted.first == expected.end() && parted.second == actual.end()) {
        return testing::AssertionSuccess();
    }
    const std::size_t at = parted.first - expected.begin();
    // The excerpt starts 40 characters before the parting point and runs 160 characters, so a part
    // at 1000 shows 960 to 1119. from never exceeds either length, since at lies within both.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure()
           << "records part at character " << at << " of " << expected.size() << " (actual " << actual.size()
           << "): expected ..." << testing::PrintToString(expected.substr(from, 160)) << ", actual ..."
           << testing::PrintToString(actual.substr(from, 160));
}

TEST(CollidingNames, AreDistinctAndShareTheLowHalfOfTheirHash) {
    const auto& names = collidingNames();
    ASSERT_EQ(4096u, names.size());
    EXPECT_EQ(names.size(), std::set<std::wstring>(names.begin(), names.end()).size());
    // Only the low 32 bits are compared; the high halves may differ.
    const std::uint64_t low = AttributeMap::hashKey(names[0]) & 0xFFFFFFFFu;
    for (const auto& name : names) {
        ASSERT_EQ(low, AttributeMap::hashKey(name) & 0xFFFFFFFFu) << testing::PrintToString(name);
    }
}

TEST(CollidingNames, FollowTheOrderRuleThroughEveryGrowth) {
    AttributeMap map;
    ReferenceOrder reference;
    // The order is compared only when the bucket count changes, and once at the end, because each
    // comparison walks thousands of keys.
    std::size_t bucketCount = map.bucketCount();
    for (const auto& key : insertionOrder(collidingNames().size())) {
        // Every key here is new, so each insertion returns true.
        EXPECT_TRUE(map.insertOrAssign(key, L"v"));
        reference.insert(key);
        if (map.bucketCount() != bucketCount) {
            bucketCount = map.bucketCount();
            ASSERT_EQ(reference.buckets(), bucketCount);
            ASSERT_EQ(reference.sequence(), keysOf(map)) << "after growing to " << bucketCount << " buckets";
        }
    }
    EXPECT_EQ(reference.buckets(), map.bucketCount());
    EXPECT_EQ(reference.sequence(), keysOf(map));
}

TEST(CollidingNames, AreFoundOnlyWhenPresentAndReassignedInPlace) {
    // The last names stay out: they collide with every present name but must not be found.
    const std::size_t present = collidingNames().size() - 96;
    AttributeMap map;
    for (std::size_t i = 0; i < present; ++i) {
        map.insertOrAssign(collidingNames()[i], std::to_wstring(i));
    }
    const std::vector<std::wstring> order = keysOf(map);
    // Every 7th present name is reassigned, and the order captured just before must stay the same.
    for (std::size_t i = 0; i < present; i += 7) {
        EXPECT_FALSE(map.insertOrAssign(collidingNames()[i], L"new " + std::to_wstring(i)));
    }
    EXPECT_EQ(present, map.size());
    EXPECT_EQ(order, keysOf(map));
    for (std::size_t i = 0; i < collidingNames().size(); ++i) {
        const auto value = map.find(collidingNames()[i]);
        if (i >= present) {
            EXPECT_FALSE(value) << i;
        } else {
            ASSERT_TRUE(value) << i;
            // Reassigned names carry the "new " prefix, and the others keep their bare index.
            EXPECT_EQ((i % 7 == 0 ? L"new " : L"") + std::to_wstring(i), *value);
        }
    }
}

TEST(CollidingNames, MakeTheRecordInTheOrderOfTheRule) {
    // 2048 colliding names, 5 ordinary keys, and UniqueId and Type at the start.
    const std::vector<std::wstring> keys = insertionOrder(2048);
    ReferenceOrder reference;
    std::map<std::wstring, std::wstring> values;
    std::wstring event = L"{";
    auto report = [&](const std::wstring& key, const std::wstring& value) {
        // The event is one flat JSON-style object, so keys reported again appear twice in its
        // text.
        event += (event.size() > 1 ? L",\"" : L"\"") + key + L"\":\"" + value + L"\"";
        reference.insert(key);
        values[key] = value;
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        report(keys[i], std::to_wstring(i));
    }
    // Repeated members keep their first place and take their last value.
    for (std::size_t i = 3; i < keys.size(); i += 101) {
        report(keys[i], L"again");
    }
    event += L"}";

    // Type and UniqueId come first as type and unique_id. Every reported key, those two included,
    // then follows in the data array as a one-member object, in reference order.
    std::wstring expected =
        L"{\"type\":\"" + values[L"Type"] + L"\",\"unique_id\":\"" + values[L"UniqueId"] + L"\",\"data\":[";
    for (const auto& key : reference.sequence()) {
        // The last character is '[' only before the first member, which decides whether a comma
        // comes first.
        expected += (expected.back() == L'[' ? L"{\"" : L",{\"") + key + L"\":\"" + values[key] + L"\"}";
    }
    expected += L"]}";

    std::wstring record;
    ASSERT_TRUE(buildAnalyticsRecord(event.c_str(), record));
    EXPECT_TRUE(sameRecord(expected, record));
}

} // namespace
