#pragma once

#include <string>
#include <vector>

#include "analytics/AttributeMap.h"

namespace PelmoraTests {

// The map's keys in its order.
inline std::vector<std::wstring> keysOf(const Corvane::Analytics::AttributeMap& map) {
    std::vector<std::wstring> keys;
    for (const auto& entry : map) {
        keys.emplace_back(entry.key);
    }
    return keys;
}

} // namespace PelmoraTests
