#include "wrappers/TrustVerifier.h"

#include <softpub.h>
#include <wintrust.h>

#include "utils/ProcAddress.h"
#include "utils/SystemLibrary.h"
#include "utils/UniqueResource.h"

namespace Corvane {

namespace {

using WinVerifyTrustFunction = LONG(WINAPI*)(HWND, GUID*, LPVOID);
using ProviderDataFunction = CRYPT_PROVIDER_DATA*(WINAPI*)(HANDLE);
using SignerFunction = CRYPT_PROVIDER_SGNR*(WINAPI*)(CRYPT_PROVIDER_DATA*, DWORD, BOOL, DWORD);
using CertificateFunction = CRYPT_PROVIDER_CERT*(WINAPI*)(CRYPT_PROVIDER_SGNR*, DWORD);

// Loaded for a check only, so that the product imports nothing for it, and only from the
// system folder, so that a copy planted beside the host cannot answer for it.
struct WinTrustFunctions {
    Vornix::UniqueModule module;
    WinVerifyTrustFunction verify = nullptr;
    ProviderDataFunction providerData = nullptr;
    SignerFunction signer = nullptr;
    CertificateFunction certificate = nullptr;
};

bool loadWinTrust(WinTrustFunctions& api) {
    api.module.reset(Vornix::loadSystemLibrary(L"wintrust.dll", 0));
    return api.module && Vornix::resolveProcAddress(api.module.get(), "WinVerifyTrust", api.verify) &&
           Vornix::resolveProcAddress(api.module.get(), "WTHelperProvDataFromStateData", api.providerData) &&
           Vornix::resolveProcAddress(api.module.get(), "WTHelperGetProvSignerFromChain", api.signer) &&
           Vornix::resolveProcAddress(api.module.get(), "WTHelperGetProvCertFromChain", api.certificate);
}

// WinVerifyTrust keeps state from a verification until it is called again to close it.
class VerificationState {
public:
    VerificationState(WinVerifyTrustFunction verify, GUID action, WINTRUST_DATA& data)
        : verify_(verify), action_(action), data_(data) {}
    ~VerificationState() {
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        verify_(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    VerificationState(const VerificationState&) = delete;
    VerificationState& operator=(const VerificationState&) = delete;

private:
    WinVerifyTrustFunction verify_;
    GUID action_;
    WINTRUST_DATA& data_;
};

std::vector<BYTE> signerSubjectOf(const WinTrustFunctions& api, HANDLE state) {
    CRYPT_PROVIDER_DATA* provider = api.providerData(state);
    CRYPT_PROVIDER_SGNR* signer = provider != nullptr ? api.signer(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate = signer != nullptr ? api.certificate(signer, 0) : nullptr;
    if (certificate == nullptr || certificate->pCert == nullptr || certificate->pCert->pCertInfo == nullptr) {
        return {};
    }
    const CERT_NAME_BLOB& subject = certificate->pCert->pCertInfo->Subject;
    return std::vector<BYTE>(subject.pbData, subject.pbData + subject.cbData);
}

// An unsigned file answers TRUST_E_NOSIGNATURE with one of these as the last error; any other
// last error means a signature that is present but broken, or a file that could not be read.
bool meansNotSigned(DWORD lastError) {
    return lastError == static_cast<DWORD>(TRUST_E_NOSIGNATURE) ||
           lastError == static_cast<DWORD>(TRUST_E_SUBJECT_FORM_UNKNOWN) ||
           lastError == static_cast<DWORD>(TRUST_E_PROVIDER_UNKNOWN);
}

// A digest, certificate or signature format error says what the file holds; other answers
// (sharing violations, files that cannot be read, a missing provider) say nothing of it.
bool judgedTheContents(LONG result) {
    const int facility = HRESULT_FACILITY(result);
    return result != TRUST_E_NOSIGNATURE && (facility == FACILITY_CERT || facility == FACILITY_SECURITY);
}

Signature inspectSignature(const WinTrustFunctions& api, const std::wstring& path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;

    const LONG result = api.verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    const DWORD lastError = GetLastError();
    const VerificationState state(api.verify, action, data);
    Signature signature;
    if (result == TRUST_E_NOSIGNATURE && meansNotSigned(lastError)) {
        signature.state = SignatureState::Absent;
        signature.definitive = true;
    } else if (result == ERROR_SUCCESS) {
        signature.signerSubject = signerSubjectOf(api, data.hWVTStateData);
        signature.state =
            signature.signerSubject.empty() ? SignatureState::Unusable : SignatureState::Verified;
        signature.definitive = signature.state == SignatureState::Verified;
    } else {
        signature.definitive = judgedTheContents(result);
    }
    return signature;
}

} // namespace

Signature TrustVerifier::inspect(const std::wstring& path) {
    WinTrustFunctions api;
    return loadWinTrust(api) ? inspectSignature(api, path) : Signature{};
}

} // namespace Corvane
