/*
 * Starts another run of this test executable, limited by a gtest filter, with all three standard
 * handles on the NUL device. The object keeps the process and thread handles until it is
 * destroyed. On destruction a child still running is terminated with code 1 and both handles are
 * closed. waitForExit waits at most 30 seconds and reports STILL_ACTIVE when no exit code was
 * read.
 */
#include "support/ChildProcess.h"

#include <stdexcept>

namespace PelmoraTests {

namespace {
// Only reached on failure: a child that hangs.
constexpr DWORD childExitLimitMs = 30000;

std::wstring thisExecutable() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}
} // namespace

ChildProcess::ChildProcess(const std::wstring& testFilter) : process_() {
    // Both this TRUE and bInheritHandles TRUE in CreateProcessW are needed for the child to get
    // the NUL handle; the parent closes its own copy afterwards.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                    OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
    // The executable path is quoted so spaces in it survive; the filter is appended unquoted.
    std::wstring commandLine = L"\"" + thisExecutable() + L"\" --gtest_filter=" + testFilter;
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process_);
    CloseHandle(nothing);
    if (!started) {
        throw std::runtime_error("cannot start a child process");
    }
}

ChildProcess::~ChildProcess() {
    // A zero timeout only polls, so an exited child is never terminated.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

DWORD ChildProcess::waitForExit() {
    // This starts as STILL_ACTIVE, so a timeout or a failed wait returns that value.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process_.hProcess, childExitLimitMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process_.hProcess, &code);
    }
    return code;
}

} // namespace PelmoraTests
