#include "wrappers/FileIdentity.h"

#include <winternl.h>

#include "utils/ProcAddress.h"

namespace Corvane {

namespace {

using QueryInformationFileFunction = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                                      FILE_INFORMATION_CLASS);

// FileInternalInformation (the index alone) is not one of the Win32 classes: the Win32 calls
// that give the index also ask for the volume's serial number.
bool readFileIndex(HANDLE file, ULONGLONG& index) {
    // ntdll is in every process, but mingw links no import library for it.
    static const auto query = Vornix::procAddress<QueryInformationFileFunction>(
        GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile");
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION internal{};
    if (query == nullptr || query(file, &status, &internal, sizeof internal, FileInternalInformation) < 0) {
        return false;
    }
    index = static_cast<ULONGLONG>(internal.IndexNumber.QuadPart);
    return true;
}

} // namespace

bool FileIdentity::Read(const std::wstring& path, HANDLE file, FileIdentity& identity) {
    FILE_BASIC_INFO times{};
    FILE_STANDARD_INFO standard{};
    ULONGLONG index = 0;
    if (file == nullptr || file == INVALID_HANDLE_VALUE || path.empty() ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
        !readFileIndex(file, index)) {
        return false;
    }
    identity.path = path;
    identity.fileIndex = index;
    identity.size = static_cast<ULONGLONG>(standard.EndOfFile.QuadPart);
    identity.lastWrite = times.LastWriteTime.QuadPart;
    identity.lastChange = times.ChangeTime.QuadPart;
    return true;
}

} // namespace Corvane
