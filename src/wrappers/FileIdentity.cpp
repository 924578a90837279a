#include "wrappers/FileIdentity.h"

namespace Corvane {

namespace {
ULONGLONG join(DWORD high, DWORD low) {
    return static_cast<ULONGLONG>(high) << 32 | low;
}
} // namespace

bool FileIdentity::Read(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO times{};
    if (file == nullptr || file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times)) {
        return false;
    }
    identity.volumeSerial = information.dwVolumeSerialNumber;
    identity.fileIndex = join(information.nFileIndexHigh, information.nFileIndexLow);
    identity.size = join(information.nFileSizeHigh, information.nFileSizeLow);
    identity.lastWrite =
        join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
    identity.lastChange = times.ChangeTime.QuadPart;
    return true;
}

} // namespace Corvane
