#pragma once

#include <string>

namespace PelmoraBench {

// Whether the file carries an Authenticode signature that verifies (revocation not checked).
bool hasVerifiedSignature(const std::wstring& path);

} // namespace PelmoraBench
