/*
 * Decides whether a library file is blocked by reading its "FileVersion" text and looking for the
 * library's key in the block list in the registry. check runs the steps in order. It reads the
 * version first, and only when that succeeds opens the key and reads the value named after that
 * version text. BlockListKey::blocks then compares the version with the entry. Injected readers
 * are shared by every check; without them each call makes its own.
 */
#include "dll/VersionBlockList.h"

#include <utility>

#include "dll/BlockListKey.h"
#include "utils/CObfuscatedRegKey.h"

namespace Corvane {

namespace {
constexpr const wchar_t* fileVersionName = L"FileVersion";
} // namespace

VersionBlockList::VersionBlockList(std::shared_ptr<Vornix::FileVersionInfo> versionInfo,
                                   std::shared_ptr<Vornix::CRegKey> registryKey, REGSAM viewFlag)
    : versionInfo_(std::move(versionInfo)), registryKey_(std::move(registryKey)), viewFlag_(viewFlag) {}

bool VersionBlockList::isBlockedVersion(const std::wstring& folder, const std::wstring& fileName) {
    return check(folder, fileName).blocked;
}

VersionBlockList::Finding VersionBlockList::check(const std::wstring& folder, const std::wstring& fileName) {
    Finding finding;
    // A file without a version resource returns here with listed and blocked false, so it is never
    // blocked.
    finding.versionRead = readFileVersion(folder + L'\\' + fileName, finding.version);
    if (!finding.versionRead) {
        return finding;
    }
    std::wstring entry;
    finding.listed = readEntry(fileName, finding.version, entry);
    // An empty entry, from a missing or unreadable value, still goes to BlockListKey::blocks.
    finding.blocked = finding.listed && BlockListKey::blocks(finding.version, entry);
    return finding;
}

bool VersionBlockList::readFileVersion(const std::wstring& path, std::wstring& fileVersion) {
    const auto reader = versionInfo_ ? versionInfo_ : std::make_shared<Vornix::FileVersionInfo>();
    if (!reader->load(path)) {
        return false;
    }
    fileVersion = reader->getStringValue(fileVersionName);
    return true;
}

bool VersionBlockList::readEntry(const std::wstring& fileName, const std::wstring& valueName,
                                 std::wstring& entry) {
    const std::shared_ptr<Vornix::CRegKey> key =
        registryKey_ ? registryKey_ : std::make_shared<Vornix::CObfuscatedRegKey>();
    // viewFlag_ is added to KEY_READ, so 0 keeps the process's own registry view; a key that fails
    // to open counts as not listed.
    if (key->Open(BlockListKey::root(), BlockListKey::pathOf(fileName).c_str(), KEY_READ | viewFlag_) !=
        ERROR_SUCCESS) {
        return false;
    }
    // A missing, plain or damaged value reads as empty text.
    if (key->ReadString(valueName.c_str(), entry) != ERROR_SUCCESS) {
        entry.clear();
    }
    key->Close();
    return true;
}

} // namespace Corvane
