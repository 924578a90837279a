/*
 * Keeps a fixed ring of file verdicts under one lock. Lookups share the lock and adds take it
 * alone; an add updates a matching entry in place or else overwrites the slot at next_.
 */
#include "wrappers/TrustVerdictCache.h"

#include <mutex>
#include <shared_mutex>

namespace Corvane {

bool TrustVerdictCache::find(const FileIdentity& file, bool& trusted) const {
    const std::shared_lock<Vornix::SlimLock> hold(lock_);
    for (const Entry& entry : entries_) {
        if (entry.used && entry.file == file) {
            trusted = entry.trusted;
            return true;
        }
    }
    return false;
}

void TrustVerdictCache::add(const FileIdentity& file, bool trusted) {
    const std::lock_guard<Vornix::SlimLock> hold(lock_);
    for (Entry& entry : entries_) {
        if (entry.used && entry.file == file) {
            entry.trusted = trusted;
            return;
        }
    }
    // With CAPACITY 8, the ninth distinct file goes back into slot 0 and displaces the first one
    // added.
    entries_[next_] = Entry{file, trusted, true};
    next_ = (next_ + 1) % CAPACITY;
}

} // namespace Corvane
