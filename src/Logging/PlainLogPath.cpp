#include "Logging/PlainLogPath.h"

#include "utils/UniqueResource.h"

namespace ETWLogging {

namespace {

bool SamePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// Where a handle really leads, links resolved: what the path check compares.
DWORD FinalPathOf(HANDLE handle, std::wstring& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length == 0) {
            return GetLastError();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            path = std::move(buffer);
            return ERROR_SUCCESS;
        }
        buffer.assign(length, L'\0');
    }
}

} // namespace

PlainLogPath::PlainLogPath(const std::wstring& rootFolder, const std::wstring& logFolder)
    : root_(rootFolder), logFolder_(logFolder) {}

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
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) {
        return GetLastError();
    }
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        information.nNumberOfLinks != 1) {
        return ERROR_ACCESS_DENIED;
    }
    // A symbolic link to a file is not always marked as one (Wine), but it leads elsewhere.
    const Vornix::UniqueFileHandle folder(CreateFileW(logFolder_.c_str(), FILE_READ_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) {
        return GetLastError();
    }
    std::wstring folderPath;
    std::wstring filePath;
    if (const DWORD error = FinalPathOf(folder.get(), folderPath)) {
        return error;
    }
    if (const DWORD error = FinalPathOf(file, filePath)) {
        return error;
    }
    return SamePath(folderPath + L'\\' + fileName, filePath) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

} // namespace ETWLogging
