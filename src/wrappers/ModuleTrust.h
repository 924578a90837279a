#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "wrappers/Signature.h"
#include "wrappers/TrustVerdictCache.h"
#include "wrappers/TrustVerifier.h"

namespace Corvane {

// Decides whether a library may be loaded next to our own module: when our module is signed,
// only files that carry a verified signature of the same signer; when it is unsigned (a
// development build), any file; when its signature does not verify, none. Each file's verdict
// is kept by the file's identity, so that an unchanged file is verified once per process.
class ModuleTrust {
public:
    // ownModulePath: the file whose signer libraries must share; empty for the module that
    // holds this code. verifier: empty for WinVerifyTrust.
    explicit ModuleTrust(const std::wstring& ownModulePath = std::wstring(),
                         std::shared_ptr<TrustVerifier> verifier = nullptr);

    // The one the process's loads share, made on first use.
    static std::shared_ptr<ModuleTrust> processDefault();

    // pinned: the file at path, open so that it cannot change until it is loaded; its identity keys
    // the verdict. Without one (or when it tells nothing) the file is verified every time.
    bool isTrusted(const std::wstring& path, HANDLE pinned);

private:
    bool signedLikeUs(const std::wstring& path, HANDLE pinned);

    std::shared_ptr<TrustVerifier> verifier_;
    Signature own_;
    TrustVerdictCache verdicts_;
};

} // namespace Corvane
