/*
 * Gathers, for one DLL path, whether it exists, its FileVersion text and its signature state, all
 * read once in the constructor and only when the file exists. describe() and signing() then turn
 * those stored facts into short text, with signing() writing a verified signer's subject through
 * the certificate name functions.
 */
#include "FileFacts.h"

#include <vector>

#include <windows.h>

#include <wincrypt.h>

#include "utils/FileSystemHelpers.h"
#include "utils/FileVersionInfo.h"
#include "wrappers/TrustVerifier.h"

namespace hxconfig {

namespace {
constexpr const wchar_t* fileVersionName = L"FileVersion";
constexpr DWORD nameFormat = CERT_X500_NAME_STR;

std::wstring versionOf(const std::wstring& path) {
    Vornix::FileVersionInfo info;
    return info.load(path) ? info.getStringValue(fileVersionName) : std::wstring();
}

// The subject as people write it, e.g. "CN=Example Signer, O=Example".
std::wstring nameOf(std::vector<BYTE> subject) {
    CERT_NAME_BLOB blob{static_cast<DWORD>(subject.size()), subject.data()};
    // Called first with no buffer, CertNameToStrW answers the length needed, counting the ending
    // null; 1 means an empty name, so both 1 and 0 give the placeholder.
    const DWORD length = CertNameToStrW(X509_ASN_ENCODING, &blob, nameFormat, nullptr, 0);
    if (length <= 1) {
        return L"an unnamed signer";
    }
    std::wstring name(length, L'\0');
    CertNameToStrW(X509_ASN_ENCODING, &blob, nameFormat, name.data(), length);
    // The second call fills a buffer of that length, and the resize drops the null: a length of 20
    // leaves 19 characters.
    name.resize(length - 1);
    return name;
}
} // namespace

FileFacts::FileFacts(const std::wstring& path) : exists_(Vornix::fileExists(path.c_str())) {
    if (exists_) {
        version_ = versionOf(path);
        signature_ = Corvane::TrustVerifier().inspect(path);
    }
}

std::wstring FileFacts::signing() const {
    switch (signature_.state) {
    case Corvane::SignatureState::Absent:
        return L"unsigned";
    case Corvane::SignatureState::Verified:
        return L"signed by " + nameOf(signature_.signerSubject);
    case Corvane::SignatureState::Unusable:
        // Unusable, like any value outside the two cases above, falls to the text after the
        // switch.
        break;
    }
    return L"signature does not verify";
}

std::wstring FileFacts::describe() const {
    if (!exists_) {
        return L"missing";
    }
    return (version_.empty() ? L"no version" : version_) + L", " + signing();
}

} // namespace hxconfig
