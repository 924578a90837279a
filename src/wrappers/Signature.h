#pragma once

#include <vector>

#include <windows.h>

namespace Corvane {

enum class SignatureState {
    Absent,   // not signed at all
    Verified, // a valid signature; signerSubject names who signed
    Unusable, // a signature that does not verify, or no answer could be had
};

// What the trust check learnt of one file's code signature.
struct Signature {
    SignatureState state = SignatureState::Unusable;
    std::vector<BYTE> signerSubject; // the encoded subject name of the signing certificate
    // False when the answer came from a failure to read or check the file rather than from its
    // contents: the same file may answer otherwise next time.
    bool definitive = false;
};

} // namespace Corvane
