#pragma once

#include <windows.h>

#include "utils/CRegKey.h"

namespace Corvane {

// A key someone else owns, lent to a CRegKey for its reading and taken back before the CRegKey
// would close it.
class BorrowedKey {
public:
    explicit BorrowedKey(HKEY key) { key_.Attach(key); }
    ~BorrowedKey() { key_.Detach(); }
    BorrowedKey(const BorrowedKey&) = delete;
    BorrowedKey& operator=(const BorrowedKey&) = delete;

    Vornix::CRegKey* operator->() { return &key_; }

private:
    Vornix::CRegKey key_;
};

} // namespace Corvane
