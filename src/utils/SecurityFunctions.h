#pragma once

#include <memory>

#include <windows.h>

#include <aclapi.h>
#include <winsvc.h>

#include "utils/CriticalSection.h"
#include "utils/OSInfoProxy.h"
#include "utils/SystemLibrary.h"
#include "utils/UniqueResource.h"

namespace Vornix {

// The access-control functions of advapi32, taken from the system folder when first needed
// rather than linked, and called through wrappers that do nothing on a system without access
// lists (answering the value each documents). Loading is serialised; once loaded, the wrappers
// may run on any thread.
class SecurityFunctions {
public:
    static constexpr DWORD SPIN_COUNT = 4000;

    // Empty pointers: a fresh OSInfoProxy, asked once here whether the system is NT, and the
    // system-folder loader.
    explicit SecurityFunctions(std::shared_ptr<internal::OSInfoProxy> osInfo = nullptr,
                               std::shared_ptr<SystemLibraryLoader> loader = nullptr);
    SecurityFunctions(const SecurityFunctions&) = delete;
    SecurityFunctions& operator=(const SecurityFunctions&) = delete;

    bool isNT() const { return isNT_; }

    // Loads advapi32 once; true when every one of its functions that this object holds is
    // there, as the first load found them.
    bool loadFunctions();

    // Not called: FALSE.
    BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
    BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted);
    BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, LPBOOL present, PACL* acl,
                                   LPBOOL defaulted);
    BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                  DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                  PSID* sid);
    // Not called: ERROR_INVALID_FUNCTION.
    LONG RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                           LPDWORD size);
    LONG RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor);
    DWORD SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl);
    // Not called: null, and the identifier stays allocated (there is nothing that made it).
    PVOID FreeSid(PSID sid);

private:
    template <typename Function> bool callable(Function* function) const {
        return isNT_ && function != nullptr;
    }
    bool resolveAll();

    UniqueModule advapi_;
    CriticalSection lock_{SPIN_COUNT};
    const bool isNT_;
    bool allResolved_ = false; // fixed once the library is loaded
    std::shared_ptr<SystemLibraryLoader> loader_;

    decltype(&::SetEntriesInAclW) setEntriesInAcl_ = nullptr;
    decltype(&::GetFileSecurityW) getFileSecurity_ = nullptr;
    decltype(&::RegGetKeySecurity) regGetKeySecurity_ = nullptr;
    decltype(&::RegSetKeySecurity) regSetKeySecurity_ = nullptr;
    decltype(&::InitializeSecurityDescriptor) initializeSecurityDescriptor_ = nullptr;
    decltype(&::SetSecurityDescriptorDacl) setSecurityDescriptorDacl_ = nullptr;
    decltype(&::GetSecurityDescriptorDacl) getSecurityDescriptorDacl_ = nullptr;
    decltype(&::AllocateAndInitializeSid) allocateAndInitializeSid_ = nullptr;
    decltype(&::SetFileSecurityW) setFileSecurity_ = nullptr;
    decltype(&::FreeSid) freeSid_ = nullptr;
    decltype(&::InitializeAcl) initializeAcl_ = nullptr;
    decltype(&::InitializeSid) initializeSid_ = nullptr;
    decltype(&::GetSidSubAuthority) getSidSubAuthority_ = nullptr;
    decltype(&::AddAccessAllowedAce) addAccessAllowedAce_ = nullptr;
    decltype(&::GetSecurityInfo) getSecurityInfo_ = nullptr;
    decltype(&::SetSecurityInfo) setSecurityInfo_ = nullptr;
    decltype(&::QueryServiceStatusEx) queryServiceStatusEx_ = nullptr;
    decltype(&::OpenThreadToken) openThreadToken_ = nullptr;
    decltype(&::GetTokenInformation) getTokenInformation_ = nullptr;
    decltype(&::LookupAccountSidW) lookupAccountSid_ = nullptr;
    decltype(&::GetAce) getAce_ = nullptr;
    decltype(&::DeleteAce) deleteAce_ = nullptr;
    decltype(&::EqualSid) equalSid_ = nullptr;
    decltype(&::GetAclInformation) getAclInformation_ = nullptr;
    decltype(&::SetSecurityDescriptorControl) setSecurityDescriptorControl_ = nullptr;
    decltype(&::GetExplicitEntriesFromAclW) getExplicitEntriesFromAcl_ = nullptr;
};

} // namespace Vornix
