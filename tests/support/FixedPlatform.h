#pragma once

#include "utils/OSInfoProxy.h"

namespace PelmoraTests {

// Answers whether the system is NT as told, for code that must behave on systems without
// access lists too.
class FixedPlatform : public Vornix::internal::OSInfoProxy {
public:
    explicit FixedPlatform(bool nt) : nt_(nt) {}
    bool isNTPlatform() override { return nt_; }

private:
    bool nt_;
};

} // namespace PelmoraTests
