#include "Logging/PlainLogPath.h"

#include <vector>

#include <winternl.h>

#include "utils/UniqueResource.h"

namespace ETWLogging {

namespace {

bool SamePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// Where a handle really leads on its volume, links resolved: what the check compares.
DWORD ResolvedPathOf(HANDLE handle, std::wstring& path) {
    std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
    for (;;) {
        if (GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                         static_cast<DWORD>(buffer.size()))) {
            const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
            path.assign(info->FileName, info->FileNameLength / sizeof(wchar_t));
            return ERROR_SUCCESS;
        }
        const DWORD error = GetLastError();
        const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
        if (error != ERROR_MORE_DATA || info->FileNameLength <= buffer.size() - sizeof(FILE_NAME_INFO)) {
            return error;
        }
        buffer.resize(sizeof(FILE_NAME_INFO) + info->FileNameLength);
    }
}

// The file system's number for the file a handle is open on; -1 when it cannot be told.
LONGLONG FileIndexOf(HANDLE handle) {
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION information{};
    if (!NT_SUCCESS(NtQueryInformationFile(handle, &status, &information, sizeof information,
                                           FileInternalInformation))) {
        return -1;
    }
    return information.IndexNumber.QuadPart;
}

} // namespace

PlainLogPath::PlainLogPath(const std::wstring& rootFolder, const std::wstring& logFolder, Known& known)
    : root_(rootFolder), logFolder_(logFolder), known_(known) {}

DWORD PlainLogPath::CheckFolders(std::wstring& refused) const {
    if (logFolder_.size() <= root_.size() || logFolder_.compare(0, root_.size(), root_) != 0) {
        refused = logFolder_;
        return ERROR_ACCESS_DENIED;
    }
    for (std::size_t end = logFolder_.find(L'\\', root_.size());; end = logFolder_.find(L'\\', end + 1)) {
        const std::wstring folder = logFolder_.substr(0, end);
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            refused = folder;
            return ERROR_ACCESS_DENIED;
        }
        if (end == std::wstring::npos) {
            return ERROR_SUCCESS;
        }
    }
}

DWORD PlainLogPath::CheckFile(HANDLE file, const std::wstring& fileName) const {
    // The file found in place for the line before, under the same name: a link made since
    // would lead to another file.
    const LONGLONG index = FileIndexOf(file);
    if (index != -1 && index == known_.checkedIndex && known_.checkedFile == fileName) {
        return ERROR_SUCCESS;
    }
    known_.checkedIndex = -1;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        return GetLastError();
    }
    if ((tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        standard.Directory || standard.NumberOfLinks != 1) {
        return ERROR_ACCESS_DENIED;
    }
    if (const DWORD error = CheckWhereItLies(file, fileName)) {
        return error;
    }
    known_.checkedFile = fileName;
    known_.checkedIndex = index;
    return ERROR_SUCCESS;
}

// A symbolic link to a file is not always marked as one (Wine), but it leads elsewhere; so
// does a folder that became a link after it was checked.
DWORD PlainLogPath::CheckWhereItLies(HANDLE file, const std::wstring& fileName) const {
    std::wstring resolvedFile;
    if (const DWORD error = ResolvedPathOf(file, resolvedFile)) {
        return error;
    }
    if (IsInResolvedFolder(resolvedFile, fileName)) {
        return ERROR_SUCCESS;
    }
    if (const DWORD error = ResolveFolder()) {
        return error;
    }
    return IsInResolvedFolder(resolvedFile, fileName) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool PlainLogPath::IsInResolvedFolder(const std::wstring& resolvedFile, const std::wstring& fileName) const {
    return !known_.resolvedFolder.empty() && SamePath(known_.resolvedFolder + L'\\' + fileName, resolvedFile);
}

// Asked again only when a file seemed to lie elsewhere: the root may have been redirected since.
DWORD PlainLogPath::ResolveFolder() const {
    known_.resolvedFolder.clear();
    std::wstring refused;
    if (const DWORD error = CheckFolders(refused)) {
        return error;
    }
    const Vornix::UniqueFileHandle folder(CreateFileW(
        logFolder_.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) {
        return GetLastError();
    }
    return ResolvedPathOf(folder.get(), known_.resolvedFolder);
}

} // namespace ETWLogging
