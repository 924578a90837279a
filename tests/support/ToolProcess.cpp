#include "ToolProcess.h"

#include "utils/UniqueResource.h"

namespace PelmoraTests {

namespace {
constexpr DWORD RUN_LIMIT_MS = 60000;
} // namespace

std::wstring testExecutableFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, length);
    return full.substr(0, full.rfind(L'\\') + 1);
}

DWORD runProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return RUN_FAILED;
    }
    const Vornix::UniqueHandle processHandle(process.hProcess);
    const Vornix::UniqueHandle threadHandle(process.hThread);
    DWORD status = RUN_FAILED;
    if (WaitForSingleObject(process.hProcess, RUN_LIMIT_MS) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        TerminateProcess(process.hProcess, RUN_FAILED);
        return RUN_FAILED;
    }
    return status;
}

} // namespace PelmoraTests
