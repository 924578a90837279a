#include "FileSnapshot.h"

#include "utils/UniqueResource.h"

namespace hxconfig {

namespace {
DWORD readAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        return GetLastError();
    }
    // Settings files are small; a huge one is not what this tool was pointed at.
    if (size.QuadPart > MAXDWORD / 2) {
        return ERROR_FILE_TOO_LARGE;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return GetLastError();
    }
    bytes.resize(read);
    return ERROR_SUCCESS;
}
} // namespace

DWORD FileSnapshot::take(const std::wstring& path) {
    bytes_.clear();
    // Shared as the platform's profile functions open it, so that a reader elsewhere is no obstacle.
    Vornix::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    return readAll(file.get(), bytes_);
}

} // namespace hxconfig
