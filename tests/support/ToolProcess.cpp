/*
 * Finds this test executable's folder through splitModulePath on the running module, and runs an
 * outside program to completion with a one-minute limit.
 */
#include "ToolProcess.h"

#include "utils/FileSystemHelpers.h"
#include "utils/UniqueResource.h"

namespace PelmoraTests {

namespace {
constexpr DWORD RUN_LIMIT_MS = 60000;
} // namespace

std::wstring testExecutableFolder() {
    std::wstring folder;
    std::wstring fileName;
    Vornix::splitModulePath(nullptr, folder, true, fileName);
    return folder;
}

DWORD runProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The program is passed both as the module name and, quoted, at the head of the command line,
    // so its path is not searched for.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return RUN_FAILED;
    }
    const Vornix::UniqueHandle processHandle(process.hProcess);
    const Vornix::UniqueHandle threadHandle(process.hThread);
    DWORD status = RUN_FAILED;
    // A timeout, a failed wait or an unreadable exit code each terminate the program and give
    // RUN_FAILED. A program that itself exits with 0xFFFFFFFF looks the same.
    if (WaitForSingleObject(process.hProcess, RUN_LIMIT_MS) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        TerminateProcess(process.hProcess, RUN_FAILED);
        return RUN_FAILED;
    }
    return status;
}

} // namespace PelmoraTests
