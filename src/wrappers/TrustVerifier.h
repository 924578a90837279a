#pragma once

#include <string>

#include "wrappers/Signature.h"

namespace Corvane {

// Reads a file's Authenticode signature through WinVerifyTrust. Replaceable, so that tests can
// count or script the answers.
class TrustVerifier {
public:
    virtual ~TrustVerifier() = default;
    virtual Signature inspect(const std::wstring& path);
};

} // namespace Corvane
