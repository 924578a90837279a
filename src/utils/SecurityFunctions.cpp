/*
 * Loads advapi32 on demand and resolves a fixed set of its security exports into members, so
 * callers go through wrappers instead of importing the library. loadFunctions loads under lock_,
 * resolves every name once after the first successful load and caches whether all were found. A
 * failed load leaves advapi_ empty and is tried again on the next call. Each wrapper calls its
 * pointer only when callable accepts it, and otherwise returns a failure value of its own type.
 * Whether the platform is NT is asked once, at construction.
 */
#include "utils/SecurityFunctions.h"

#include <mutex>

#include "utils/ProcAddress.h"

namespace Vornix {

namespace {
const wchar_t* const ADVAPI = L"advapi32.dll";

// Without an OSInfoProxy a temporary one answers; isNTPlatform runs no detection, so this costs
// one comparison. Only the answer is kept, not the proxy.
bool askIsNT(std::shared_ptr<internal::OSInfoProxy> osInfo) {
    return osInfo ? osInfo->isNTPlatform() : internal::OSInfoProxy().isNTPlatform();
}
} // namespace

// An empty loader pointer selects a default SystemLibraryLoader.
SecurityFunctions::SecurityFunctions(std::shared_ptr<internal::OSInfoProxy> osInfo,
                                     std::shared_ptr<SystemLibraryLoader> loader)
    : isNT_(askIsNT(std::move(osInfo))),
      loader_(loader ? std::move(loader) : std::make_shared<SystemLibraryLoader>()) {}

bool SecurityFunctions::loadFunctions() {
    // The lock keeps two first callers from both loading the library and both resolving into the
    // same members.
    std::lock_guard<CriticalSection> guard(lock_);
    if (!advapi_) {
        advapi_.reset(loader_->load(ADVAPI, 0));
        if (!advapi_) {
            return false;
        }
        // Names are resolved only right after a successful load; later calls return the cached
        // answer, which stays false when a name was missing.
        allResolved_ = resolveAll();
    }
    return allResolved_;
}

// Every name is looked up, also after one is missing: a name that is not found leaves its
// pointer null.
bool SecurityFunctions::resolveAll() {
    const HMODULE module = advapi_.get();
    bool all = true;
    // The result is true only when all 26 names were found; some pointers may be set even when it
    // is false.
    all &= resolveProcAddress(module, "SetEntriesInAclW", setEntriesInAcl_);
    all &= resolveProcAddress(module, "GetFileSecurityW", getFileSecurity_);
    all &= resolveProcAddress(module, "RegGetKeySecurity", regGetKeySecurity_);
    all &= resolveProcAddress(module, "RegSetKeySecurity", regSetKeySecurity_);
    all &= resolveProcAddress(module, "InitializeSecurityDescriptor", initializeSecurityDescriptor_);
    all &= resolveProcAddress(module, "SetSecurityDescriptorDacl", setSecurityDescriptorDacl_);
    all &= resolveProcAddress(module, "GetSecurityDescriptorDacl", getSecurityDescriptorDacl_);
    all &= resolveProcAddress(module, "AllocateAndInitializeSid", allocateAndInitializeSid_);
    all &= resolveProcAddress(module, "SetFileSecurityW", setFileSecurity_);
    all &= resolveProcAddress(module, "FreeSid", freeSid_);
    all &= resolveProcAddress(module, "InitializeAcl", initializeAcl_);
    all &= resolveProcAddress(module, "InitializeSid", initializeSid_);
    all &= resolveProcAddress(module, "GetSidSubAuthority", getSidSubAuthority_);
    all &= resolveProcAddress(module, "AddAccessAllowedAce", addAccessAllowedAce_);
    all &= resolveProcAddress(module, "GetSecurityInfo", getSecurityInfo_);
    all &= resolveProcAddress(module, "SetSecurityInfo", setSecurityInfo_);
    all &= resolveProcAddress(module, "QueryServiceStatusEx", queryServiceStatusEx_);
    all &= resolveProcAddress(module, "OpenThreadToken", openThreadToken_);
    all &= resolveProcAddress(module, "GetTokenInformation", getTokenInformation_);
    all &= resolveProcAddress(module, "LookupAccountSidW", lookupAccountSid_);
    all &= resolveProcAddress(module, "GetAce", getAce_);
    all &= resolveProcAddress(module, "DeleteAce", deleteAce_);
    all &= resolveProcAddress(module, "EqualSid", equalSid_);
    all &= resolveProcAddress(module, "GetAclInformation", getAclInformation_);
    all &= resolveProcAddress(module, "SetSecurityDescriptorControl", setSecurityDescriptorControl_);
    all &= resolveProcAddress(module, "GetExplicitEntriesFromAclW", getExplicitEntriesFromAcl_);
    return all;
}

BOOL SecurityFunctions::InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
    // Returns FALSE without a call when callable rejects the pointer, as the other BOOL wrappers
    // do.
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
    // All eight subauthority values are passed on as given; count tells the system how many of
    // them it uses.
    return callable(allocateAndInitializeSid_) ? allocateAndInitializeSid_(authority, count, sub0, sub1, sub2,
                                                                           sub3, sub4, sub5, sub6, sub7, sid)
                                               : FALSE;
}

LONG SecurityFunctions::RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information,
                                          PSECURITY_DESCRIPTOR descriptor, LPDWORD size) {
    // The registry and ACL wrappers answer ERROR_INVALID_FUNCTION instead, as their functions
    // return error numbers.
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
    // Returns nullptr without a call when callable rejects the pointer.
    return callable(freeSid_) ? freeSid_(sid) : nullptr;
}

} // namespace Vornix
