#pragma once

#include <map>
#include <string>

#include "dll/PathSearch.h"

namespace hxconfig {

// The product's path search, remembering what it found at each file it tested, so that every
// folder of the search can be explained and not only the one that won.
class RecordingPathSearch : public Corvane::PathSearch {
public:
    bool checkIfExists(const std::wstring& path) override;

    // False when the search never tested the path.
    bool tested(const std::wstring& path, bool& exists) const;

private:
    std::map<std::wstring, bool> tested_;
};

} // namespace hxconfig
