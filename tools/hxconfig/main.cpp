// hxconfig: reads and writes the product's scrambled settings, which cannot be edited by hand.

#include <cstdio>
#include <new>
#include <string>

#include "Arguments.h"
#include "BlockListCommands.h"
#include "DoctorCommand.h"
#include "IniCommands.h"
#include "LogCommands.h"
#include "OwnVersion.h"
#include "RegistryCommands.h"
#include "TraceCommands.h"

namespace {
const char* const usageText =
    "usage:\n"
    "  hxconfig reg get KEY NAME\n"
    "  hxconfig reg set KEY NAME dword|qword|sz|multi_sz VALUE...\n"
    "  hxconfig reg delete KEY NAME\n"
    "  hxconfig ini get FILE SECTION NAME\n"
    "  hxconfig ini set FILE SECTION NAME int|text VALUE\n"
    "  hxconfig block DLL VERSION\n"
    "  hxconfig unblock DLL VERSION\n"
    "  hxconfig blocked DLL\n"
    "  hxconfig log mechanism file|trace|show\n"
    "  hxconfig log set NAME VALUE [--exe EXE]\n"
    "  hxconfig log get NAME [--exe EXE]\n"
    "  hxconfig log show --exe EXE [--lines N]\n"
    "  hxconfig trace set Enable|Severity VALUE [--group NAME [--component NAME]]\n"
    "  hxconfig trace get Enable|Severity [--group NAME [--component NAME]]\n"
    "  hxconfig trace properties [APP]\n"
    "  hxconfig doctor [--client FOLDER] [--view 64|32|both]\n"
    "  hxconfig --version\n"
    "\n"
    "KEY is a registry path such as HKLM\\SOFTWARE\\Halvex\\Logging. Values are stored scrambled\n"
    "with an integrity digest; plain or edited values read as absent. The block list lives under\n"
    "HKLM\\SOFTWARE\\Halvex\\Tamrok\\List\\<dll>. Numbers are decimal or 0x-hexadecimal; only int\n"
    "takes a sign. Every value written is read back through the product's own reader.\n"
    "\n"
    "log mechanism: \"Logging Mechanism\" under HKLM\\SOFTWARE\\Halvex\\Logging, log files (file) or\n"
    "trace events (trace). log set/get: a setting in section Config of the root log.ini in\n"
    "<common application data>\\Halvex\\HXLOGS, or with --exe of the executable's own log.ini in\n"
    "HXLOGS\\_no_group\\EXE, which comes first: Enable, MaxSize (262144 to 10485760), MaxEntries\n"
    "(2 to 100), Severity (0 to 6), Options. log show: the lines of EXE's log files, oldest first,\n"
    "as UTF-8; the last N lines with --lines. EXE is the executable's file name, e.g. dllhost.\n"
    "\n"
    "trace set/get: the plain DWORDs Enable (0 or 1) and Severity (1 to 6, the lowest level sent)\n"
    "that the trace logger reads under its provider key (HKLM\\SOFTWARE\\Halvex\\Logging\\Provider by\n"
    "default), below it under --group (the product's is _no_group) and below that under\n"
    "--component (the executable's name, e.g. dllhost), each overriding the ones above it and the\n"
    "trace session's own level whenever a session enables or disables the provider, and when a\n"
    "process starts logging. trace properties: what the trace logger loads for APP (default TRV,\n"
    "the product's) from HKLM\\SOFTWARE\\Halvex.logging\\APP, or why it does not.\n"
    "\n"
    "doctor: why a report from a client in FOLDER (default: the current folder) would or would not\n"
    "reach the bus, one line per finding for each view, then a verdict (exit status 0: published).\n"
    "\n"
    "--version: the version of hxconfig.exe's own version resource, the product's.\n"
    "\n"
    "exit status: 0 done, 1 failed (the reason on standard error), 64 bad command line\n";

int dispatch(int argc, wchar_t** argv) {
    if (argc < 2) {
        return hxconfig::exitUsage;
    }
    const std::wstring group = argv[1];
    const hxconfig::Arguments rest(argv + 2, argv + argc);
    if (group == hxtools::versionOption && rest.empty()) {
        return hxtools::printOwnVersion(L"hxconfig") ? hxconfig::exitOk : hxconfig::exitFailed;
    }
    if (group == L"reg") {
        return hxconfig::runRegistryCommand(rest);
    }
    if (group == L"ini") {
        return hxconfig::runIniCommand(rest);
    }
    if (group == L"log") {
        return hxconfig::runLogCommand(rest);
    }
    if (group == L"trace") {
        return hxconfig::runTraceCommand(rest);
    }
    if (group == L"doctor") {
        return hxconfig::runDoctorCommand(rest);
    }
    if (group == L"block" || group == L"unblock" || group == L"blocked") {
        return hxconfig::runBlockListCommand(group, rest);
    }
    return hxconfig::exitUsage;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        const int status = dispatch(argc, argv);
        if (status == hxconfig::exitUsage) {
            std::fputs(usageText, stderr);
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs("hxconfig: out of memory\n", stderr);
        return hxconfig::exitFailed;
    }
}
