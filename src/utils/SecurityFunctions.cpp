#include "utils/SecurityFunctions.h"

#include <mutex>

namespace Vornix {

namespace {
const wchar_t* const ADVAPI = L"advapi32.dll";

bool askIsNT(std::shared_ptr<internal::OSInfoProxy> osInfo) {
    return osInfo ? osInfo->isNTPlatform() : internal::OSInfoProxy().isNTPlatform();
}

// False when the module lacks the function.
template <typename Function> bool resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}
} // namespace

SecurityFunctions::SecurityFunctions(std::shared_ptr<internal::OSInfoProxy> osInfo,
                                     std::shared_ptr<SystemLibraryLoader> loader)
    : isNT_(askIsNT(std::move(osInfo))),
      loader_(loader ? std::move(loader) : std::make_shared<SystemLibraryLoader>()) {}

bool SecurityFunctions::loadFunctions() {
    std::lock_guard<CriticalSection> guard(lock_);
    if (!advapi_) {
        advapi_.reset(loader_->load(ADVAPI, 0));
        if (!advapi_) {
            return false;
        }
        allResolved_ = resolveAll();
    }
    return allResolved_;
}

// Every name is looked up, also after one is missing: a name that is not found leaves its
// pointer null.
bool SecurityFunctions::resolveAll() {
    const HMODULE module = advapi_.get();
    bool all = true;
    all &= resolve(module, "SetEntriesInAclW", setEntriesInAcl_);
    all &= resolve(module, "GetFileSecurityW", getFileSecurity_);
    all &= resolve(module, "RegGetKeySecurity", regGetKeySecurity_);
    all &= resolve(module, "RegSetKeySecurity", regSetKeySecurity_);
    all &= resolve(module, "InitializeSecurityDescriptor", initializeSecurityDescriptor_);
    all &= resolve(module, "SetSecurityDescriptorDacl", setSecurityDescriptorDacl_);
    all &= resolve(module, "GetSecurityDescriptorDacl", getSecurityDescriptorDacl_);
    all &= resolve(module, "AllocateAndInitializeSid", allocateAndInitializeSid_);
    all &= resolve(module, "SetFileSecurityW", setFileSecurity_);
    all &= resolve(module, "FreeSid", freeSid_);
    all &= resolve(module, "InitializeAcl", initializeAcl_);
    all &= resolve(module, "InitializeSid", initializeSid_);
    all &= resolve(module, "GetSidSubAuthority", getSidSubAuthority_);
    all &= resolve(module, "AddAccessAllowedAce", addAccessAllowedAce_);
    all &= resolve(module, "GetSecurityInfo", getSecurityInfo_);
    all &= resolve(module, "SetSecurityInfo", setSecurityInfo_);
    all &= resolve(module, "QueryServiceStatusEx", queryServiceStatusEx_);
    all &= resolve(module, "OpenThreadToken", openThreadToken_);
    all &= resolve(module, "GetTokenInformation", getTokenInformation_);
    all &= resolve(module, "LookupAccountSidW", lookupAccountSid_);
    all &= resolve(module, "GetAce", getAce_);
    all &= resolve(module, "DeleteAce", deleteAce_);
    all &= resolve(module, "EqualSid", equalSid_);
    all &= resolve(module, "GetAclInformation", getAclInformation_);
    all &= resolve(module, "SetSecurityDescriptorControl", setSecurityDescriptorControl_);
    all &= resolve(module, "GetExplicitEntriesFromAclW", getExplicitEntriesFromAcl_);
    return all;
}

BOOL SecurityFunctions::InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
    return callable(initializeSecurityDescriptor_) ? initializeSecurityDescriptor_(descriptor, revision)
                                                   : FALSE;
}

BOOL SecurityFunctions::SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl,
                                                  BOOL defaulted) {
    return callable(setSecurityDescriptorDacl_)
               ? setSecurityDescriptorDacl_(descriptor, present, acl, defaulted)
               : FALSE;
}

BOOL SecurityFunctions::GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, LPBOOL present, PACL* acl,
                                                  LPBOOL defaulted) {
    return callable(getSecurityDescriptorDacl_)
               ? getSecurityDescriptorDacl_(descriptor, present, acl, defaulted)
               : FALSE;
}

BOOL SecurityFunctions::AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                                                 DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                                 DWORD sub6, DWORD sub7, PSID* sid) {
    return callable(allocateAndInitializeSid_) ? allocateAndInitializeSid_(authority, count, sub0, sub1, sub2,
                                                                           sub3, sub4, sub5, sub6, sub7, sid)
                                               : FALSE;
}

LONG SecurityFunctions::RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                          PSECURITY_DESCRIPTOR descriptor, LPDWORD size) {
    return callable(regGetKeySecurity_) ? regGetKeySecurity_(key, information, descriptor, size)
                                        : ERROR_INVALID_FUNCTION;
}

LONG SecurityFunctions::RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                          PSECURITY_DESCRIPTOR descriptor) {
    return callable(regSetKeySecurity_) ? regSetKeySecurity_(key, information, descriptor)
                                        : ERROR_INVALID_FUNCTION;
}

DWORD SecurityFunctions::SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl,
                                          PACL* newAcl) {
    return callable(setEntriesInAcl_) ? setEntriesInAcl_(count, entries, oldAcl, newAcl)
                                      : ERROR_INVALID_FUNCTION;
}

PVOID SecurityFunctions::FreeSid(PSID sid) {
    return callable(freeSid_) ? freeSid_(sid) : nullptr;
}

} // namespace Vornix
