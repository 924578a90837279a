#pragma once

#include <string>

#include "wrappers/Signature.h"

namespace hxconfig {

// What a person needs to know of a DLL the product uses: is it there, which version, who signed
// it. Read once, through the product's own version and signature readers.
class FileFacts {
public:
    explicit FileFacts(const std::wstring& path);

    bool exists() const { return exists_; }
    // Its "FileVersion" text; empty when it has none.
    const std::wstring& version() const { return version_; }
    const Corvane::Signature& signature() const { return signature_; }

    // "2.3.150.0, signed by CN=..., O=...", "2.3.150.0, unsigned", "missing", ...
    std::wstring describe() const;
    // "signed by CN=...", "unsigned" or "signature does not verify".
    std::wstring signing() const;

private:
    bool exists_;
    std::wstring version_;
    Corvane::Signature signature_;
};

} // namespace hxconfig
