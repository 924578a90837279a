#include "utils/SecurityFunctions.h"

#include <mutex>

namespace Vornix {

namespace {
const wchar_t* const ADVAPI = L"advapi32.dll";

bool askIsNT(std::shared_ptr<internal::OSInfoProxy> osInfo) {
    return osInfo ? osInfo->isNTPlatform() : internal::OSInfoProxy().isNTPlatform();
}

template <typename Function> void resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
} // namespace

SecurityFunctions::SecurityFunctions(std::shared_ptr<internal::OSInfoProxy> osInfo,
                                     std::shared_ptr<SystemLibraryLoader> loader)
    : isNT_(askIsNT(std::move(osInfo))),
      loader_(loader ? std::move(loader) : std::make_shared<SystemLibraryLoader>()) {}

bool SecurityFunctions::loadFunctions() {
    {
        std::lock_guard<CriticalSection> guard(lock_);
        if (!advapi_) {
            advapi_.reset(loader_->load(ADVAPI, 0));
            if (!advapi_) {
                return false;
            }
            resolveAll();
        }
    }
    return allResolved();
}

void SecurityFunctions::resolveAll() {
    const HMODULE module = advapi_.get();
    resolve(module, "SetEntriesInAclW", setEntriesInAcl_);
    resolve(module, "GetFileSecurityW", getFileSecurity_);
    resolve(module, "RegGetKeySecurity", regGetKeySecurity_);
    resolve(module, "RegSetKeySecurity", regSetKeySecurity_);
    resolve(module, "InitializeSecurityDescriptor", initializeSecurityDescriptor_);
    resolve(module, "SetSecurityDescriptorDacl", setSecurityDescriptorDacl_);
    resolve(module, "GetSecurityDescriptorDacl", getSecurityDescriptorDacl_);
    resolve(module, "AllocateAndInitializeSid", allocateAndInitializeSid_);
    resolve(module, "SetFileSecurityW", setFileSecurity_);
    resolve(module, "FreeSid", freeSid_);
    resolve(module, "InitializeAcl", initializeAcl_);
    resolve(module, "InitializeSid", initializeSid_);
    resolve(module, "GetSidSubAuthority", getSidSubAuthority_);
    resolve(module, "AddAccessAllowedAce", addAccessAllowedAce_);
    resolve(module, "GetSecurityInfo", getSecurityInfo_);
    resolve(module, "SetSecurityInfo", setSecurityInfo_);
    resolve(module, "QueryServiceStatusEx", queryServiceStatusEx_);
    resolve(module, "OpenThreadToken", openThreadToken_);
    resolve(module, "GetTokenInformation", getTokenInformation_);
    resolve(module, "LookupAccountSidW", lookupAccountSid_);
    resolve(module, "GetAce", getAce_);
    resolve(module, "DeleteAce", deleteAce_);
    resolve(module, "EqualSid", equalSid_);
    resolve(module, "GetAclInformation", getAclInformation_);
    resolve(module, "SetSecurityDescriptorControl", setSecurityDescriptorControl_);
    resolve(module, "GetExplicitEntriesFromAclW", getExplicitEntriesFromAcl_);
}

bool SecurityFunctions::allResolved() const {
    const void* const all[] = {
        reinterpret_cast<const void*>(setEntriesInAcl_),
        reinterpret_cast<const void*>(getFileSecurity_),
        reinterpret_cast<const void*>(regGetKeySecurity_),
        reinterpret_cast<const void*>(regSetKeySecurity_),
        reinterpret_cast<const void*>(initializeSecurityDescriptor_),
        reinterpret_cast<const void*>(setSecurityDescriptorDacl_),
        reinterpret_cast<const void*>(getSecurityDescriptorDacl_),
        reinterpret_cast<const void*>(allocateAndInitializeSid_),
        reinterpret_cast<const void*>(setFileSecurity_),
        reinterpret_cast<const void*>(freeSid_),
        reinterpret_cast<const void*>(initializeAcl_),
        reinterpret_cast<const void*>(initializeSid_),
        reinterpret_cast<const void*>(getSidSubAuthority_),
        reinterpret_cast<const void*>(addAccessAllowedAce_),
        reinterpret_cast<const void*>(getSecurityInfo_),
        reinterpret_cast<const void*>(setSecurityInfo_),
        reinterpret_cast<const void*>(queryServiceStatusEx_),
        reinterpret_cast<const void*>(openThreadToken_),
        reinterpret_cast<const void*>(getTokenInformation_),
        reinterpret_cast<const void*>(lookupAccountSid_),
        reinterpret_cast<const void*>(getAce_),
        reinterpret_cast<const void*>(deleteAce_),
        reinterpret_cast<const void*>(equalSid_),
        reinterpret_cast<const void*>(getAclInformation_),
        reinterpret_cast<const void*>(setSecurityDescriptorControl_),
        reinterpret_cast<const void*>(getExplicitEntriesFromAcl_),
    };
    for (const void* function : all) {
        if (function == nullptr) {
            return false;
        }
    }
    return true;
}

BOOL SecurityFunctions::InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
    return callable(initializeSecurityDescriptor_) ? initializeSecurityDescriptor_(descriptor, revision) : FALSE;
}

BOOL SecurityFunctions::SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl,
                                                  BOOL defaulted) {
    return callable(setSecurityDescriptorDacl_) ? setSecurityDescriptorDacl_(descriptor, present, acl, defaulted)
                                                : FALSE;
}

BOOL SecurityFunctions::GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, LPBOOL present, PACL* acl,
                                                  LPBOOL defaulted) {
    return callable(getSecurityDescriptorDacl_) ? getSecurityDescriptorDacl_(descriptor, present, acl, defaulted)
                                                : FALSE;
}

BOOL SecurityFunctions::AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0,
                                                 DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                                 DWORD sub6, DWORD sub7, PSID* sid) {
    return callable(allocateAndInitializeSid_)
               ? allocateAndInitializeSid_(authority, count, sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7, sid)
               : FALSE;
}

LONG SecurityFunctions::RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                          PSECURITY_DESCRIPTOR descriptor, LPDWORD size) {
    return callable(regGetKeySecurity_) ? regGetKeySecurity_(key, information, descriptor, size)
                                        : ERROR_INVALID_FUNCTION;
}

LONG SecurityFunctions::RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                          PSECURITY_DESCRIPTOR descriptor) {
    return callable(regSetKeySecurity_) ? regSetKeySecurity_(key, information, descriptor) : ERROR_INVALID_FUNCTION;
}

DWORD SecurityFunctions::SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl) {
    return callable(setEntriesInAcl_) ? setEntriesInAcl_(count, entries, oldAcl, newAcl) : ERROR_INVALID_FUNCTION;
}

PVOID SecurityFunctions::FreeSid(PSID sid) {
    return callable(freeSid_) ? freeSid_(sid) : nullptr;
}

} // namespace Vornix
