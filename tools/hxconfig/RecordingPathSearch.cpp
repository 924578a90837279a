/*
 * Wraps the base path search's existence test so that every path it tests is remembered with its
 * answer, which tested later looks up.
 */
#include "RecordingPathSearch.h"

namespace hxconfig {

bool RecordingPathSearch::checkIfExists(const std::wstring& path) {
    const bool exists = PathSearch::checkIfExists(path);
    // A later test of the same path overwrites the earlier answer.
    tested_[path] = exists;
    return exists;
}

bool RecordingPathSearch::tested(const std::wstring& path, bool& exists) const {
    const auto found = tested_.find(path);
    if (found == tested_.end()) {
        return false;
    }
    exists = found->second;
    return true;
}

} // namespace hxconfig
