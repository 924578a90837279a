/*
 * Judges whether a file may be loaded by comparing it with this module's own signature, inspected
 * once at construction: absent admits any file, verified admits files that verify with the same
 * signer subject, and unusable admits none. Verdicts are cached by file identity.
 */
#include "wrappers/ModuleTrust.h"

#include "utils/FileSystemHelpers.h"
#include "utils/OwnModule.h"

namespace Corvane {

namespace {
std::wstring ownModulePath() {
    std::wstring folder;
    std::wstring fileName;
    // When the own module's path cannot be split, the empty result makes inspectOwn skip the
    // verifier.
    return Vornix::splitModulePath(Vornix::ownModule(), folder, true, fileName) ? folder + fileName
                                                                                : std::wstring();
}

// Our own file cannot change while it is mapped, so it is inspected once.
Signature inspectOwn(TrustVerifier& verifier, const std::wstring& given) {
    const std::wstring path = given.empty() ? ownModulePath() : given;
    return path.empty() ? Signature{} : verifier.inspect(path);
}
} // namespace

ModuleTrust::ModuleTrust(const std::wstring& ownModulePath, std::shared_ptr<TrustVerifier> verifier)
    : verifier_(verifier ? std::move(verifier) : std::make_shared<TrustVerifier>()),
      own_(inspectOwn(*verifier_, ownModulePath)) {}

std::shared_ptr<ModuleTrust> ModuleTrust::processDefault() {
    static const std::shared_ptr<ModuleTrust> trust = std::make_shared<ModuleTrust>();
    return trust;
}

bool ModuleTrust::isTrusted(const std::wstring& path, HANDLE pinned) {
    switch (own_.state) {
    case SignatureState::Absent:
        return true;
    case SignatureState::Verified:
        return signedLikeUs(path, pinned);
    case SignatureState::Unusable:
        break;
    }
    return false;
}

bool ModuleTrust::signedLikeUs(const std::wstring& path, HANDLE pinned) {
    FileIdentity file;
    const bool known = FileIdentity::Read(path, pinned, file);
    bool trusted = false;
    // A cached verdict for the same identity skips the verifier; without a readable identity every
    // call inspects the file.
    if (known && verdicts_.find(file, trusted)) {
        return trusted;
    }
    const Signature candidate = verifier_->inspect(path);
    trusted = candidate.state == SignatureState::Verified && candidate.signerSubject == own_.signerSubject;
    // Answers that are not definitive are not cached, so the next call inspects the file again.
    if (known && candidate.definitive) {
        verdicts_.add(file, trusted);
    }
    return trusted;
}

} // namespace Corvane
