/*
 * Holds hxconfig's command table and builds its help text from it. Each entry pairs a command word
 * with its usage lines, its details and the function that runs it. fullUsage joins each distinct
 * synopsis and each distinct details text in table order, then adds the --view and exit-status
 * notes. commandUsage gives one entry's synopsis and details with the exit-status note. block,
 * unblock and blocked share one pair of texts, and the text search in both builders keeps that
 * pair from being repeated.
 */
#include "CommandTable.h"

#include "BlockListCommands.h"
#include "DoctorCommand.h"
#include "IniCommands.h"
#include "InstallFolderCommands.h"
#include "LogCommands.h"
#include "RegistryCommands.h"
#include "TraceCommands.h"

namespace hxconfig {

namespace {
// For the commands that are one word: they need not know it.
template <int (*run)(const Arguments&)> int withoutName(const std::wstring&, const Arguments& arguments) {
    // The command word is dropped here. block, unblock and blocked call runBlockListCommand
    // directly, since the word is the only thing that tells them apart.
    return run(arguments);
}

// Each synopsis is made of whole lines ending in a newline, because synopses and commandUsage
// concatenate the texts as they are.
const char* const registryUsage =
    "  hxconfig reg get KEY NAME [--view 64|32|both]\n"
    "  hxconfig reg set KEY NAME dword|qword|sz|multi_sz VALUE... [--view 64|32|both]\n"
    "  hxconfig reg delete KEY NAME [--view 64|32|both]\n";
// Details texts also end in a newline; fullUsage adds one more after each, which leaves a blank
// line between them.
const char* const registryDetails =
    "reg: a scrambled value, stored with an integrity digest; plain or edited values read as\n"
    "absent. KEY is a registry path such as HKLM\\SOFTWARE\\Halvex\\Logging (HKLM, HKCU, HKCR, HKU or\n"
    "their long names). The type is also spelt REG_DWORD, REG_QWORD, REG_SZ or REG_MULTI_SZ, in any\n"
    "letter case. Numbers are decimal or 0x-hexadecimal. Every value written is read back through\n"
    "the product's own reader.\n";

const char* const iniUsage = "  hxconfig ini get FILE SECTION NAME\n"
                             "  hxconfig ini set FILE SECTION NAME int|text VALUE\n";
const char* const iniDetails = "ini: a scrambled entry of an INI file; only int takes a sign.\n";

// The three block verbs share this synopsis and blockDetails, so the --help of any one of them
// shows all three lines.
const char* const blockUsage = "  hxconfig block DLL VERSION [--view 64|32|both]\n"
                               "  hxconfig unblock DLL VERSION [--view 64|32|both]\n"
                               "  hxconfig blocked DLL [--view 64|32|both]\n";
const char* const blockDetails =
    "block, unblock, blocked: the version block list under HKLM\\SOFTWARE\\Halvex\\Tamrok\\List\\<dll>;\n"
    "a library whose \"FileVersion\" is listed is not loaded. DLL is a file name without a folder.\n";

const char* const logUsage = "  hxconfig log mechanism file|trace|show [--view 64|32|both]\n"
                             "  hxconfig log set NAME VALUE [--exe EXE]\n"
                             "  hxconfig log get NAME [--exe EXE]\n"
                             "  hxconfig log show --exe EXE [--lines N]\n"
                             "  hxconfig log list\n";
const char* const logDetails =
    "log mechanism: \"Logging Mechanism\" under HKLM\\SOFTWARE\\Halvex\\Logging, log files (file) or\n"
    "trace events (trace). log set/get: a setting in section Config of the root log.ini in\n"
    "<common application data>\\Halvex\\HXLOGS, or with --exe of the executable's own log.ini in\n"
    "HXLOGS\\_no_group\\EXE, which comes first: Enable, MaxSize (262144 to 10485760), MaxEntries\n"
    "(2 to 100), Severity (0 to 6), Options. log show: the lines of EXE's log files, oldest first,\n"
    "as UTF-8; the last N lines with --lines; with none, why. log list: the executables that have\n"
    "log files, with their file count, size and newest line. EXE is the executable's file name,\n"
    "e.g. dllhost.\n";

const char* const traceUsage =
    "  hxconfig trace set Enable|Severity VALUE [--group NAME [--component NAME]] [--view 64|32|both]\n"
    "  hxconfig trace get Enable|Severity [--group NAME [--component NAME]] [--view 64|32|both]\n"
    "  hxconfig trace properties [APP] [--view 64|32|both]\n";
const char* const traceDetails =
    "trace set/get: the plain DWORDs Enable (0 or 1) and Severity (1 to 6, the lowest level sent)\n"
    "that the trace logger reads under its provider key (HKLM\\SOFTWARE\\Halvex\\Logging\\Provider by\n"
    "default), below it under --group (the product's is _no_group) and below that under\n"
    "--component (the executable's name, e.g. dllhost), each overriding the ones above it and the\n"
    "trace session's own level whenever a session enables or disables the provider, and when a\n"
    "process starts logging. trace properties: what the trace logger loads for APP (default TRV,\n"
    "the product's) from HKLM\\SOFTWARE\\Halvex.logging\\APP, or why it does not.\n";

const char* const installFolderUsage = "  hxconfig installdir set FOLDER --arch x64|x86\n"
                                       "  hxconfig installdir get [--arch x64|x86]\n"
                                       "  hxconfig installdir clear [--arch x64|x86]\n";
const char* const installFolderDetails =
    "installdir: the folder in which the server looks for EventRelay.dll after the client's own:\n"
    "\"Install Dir\" under HKLM\\SOFTWARE\\HALVEX\\TAMROK in the 64-bit view for 64-bit servers (x64),\n"
    "\"Install Dir32\" in the 32-bit view for 32-bit ones (x86; \"Install Dir\" on 32-bit Windows).\n"
    "FOLDER must be fully qualified (C:\\... or \\\\server\\share\\...). get and clear: both when --arch\n"
    "is not given.\n";

const char* const doctorUsage = "  hxconfig doctor [--client FOLDER] [--view 64|32|both]\n";
const char* const doctorDetails =
    "doctor: why a report from a client in FOLDER (default: the current folder) would or would not\n"
    "reach the bus: for each view, one line per finding in the order a report meets them (the\n"
    "registration, the install folder, each folder searched for EventRelay.dll, the block list, the\n"
    "trust check, the logging), then a verdict. Exit status 0 when the report would be published.\n";

// The order here sets the order of the full usage. Every entry's run receives the command word as
// its first argument, and withoutName discards it for the one-word commands.
const std::vector<Command> table = {
    {L"reg", registryUsage, registryDetails, withoutName<runRegistryCommand>},
    {L"ini", iniUsage, iniDetails, withoutName<runIniCommand>},
    {L"block", blockUsage, blockDetails, runBlockListCommand},
    {L"unblock", blockUsage, blockDetails, runBlockListCommand},
    {L"blocked", blockUsage, blockDetails, runBlockListCommand},
    {L"log", logUsage, logDetails, withoutName<runLogCommand>},
    {L"trace", traceUsage, traceDetails, withoutName<runTraceCommand>},
    {L"installdir", installFolderUsage, installFolderDetails, withoutName<runInstallFolderCommand>},
    {L"doctor", doctorUsage, doctorDetails, withoutName<runDoctorCommand>},
};

// Printed once, at the end of the full usage only; commandUsage leaves it out.
const char* const viewDetails =
    "--view: a 64-bit Windows keeps two registry views, and each architecture's server reads its own:\n"
    "64-bit clients the 64-bit view, 32-bit clients the 32-bit one. Writes go to both views unless\n"
    "--view names one; reads show both, side by side when they differ. Each command names the views\n"
    "it touched.\n";

const char* const exitDetails =
    "exit status: 0 done, 1 failed (the reason on standard error; for doctor: the\n"
    "report would not be published), 64 bad command line\n";

// Appends each synopsis unless its text already appears in what has been built. block adds the
// shared synopsis, and unblock and blocked find it and skip it. The test is a substring search, so
// a synopsis contained in an earlier one would also be skipped.
std::string synopses() {
    std::string text;
    for (const Command& command : table) {
        if (text.find(command.synopsis) == std::string::npos) {
            text += command.synopsis;
        }
    }
    return text;
}
} // namespace

const std::vector<Command>& commands() {
    return table;
}

// The fixed --version and --help lines follow the command synopses, then a blank line, then each
// distinct details text with a blank line after it, and last the --view and exit-status notes.
std::string fullUsage() {
    std::string text =
        "usage:\n" + synopses() + "  hxconfig --version\n  hxconfig --help | -h | /? | COMMAND --help\n\n";
    for (const Command& command : table) {
        if (text.find(command.details) == std::string::npos) {
            text += std::string(command.details) + "\n";
        }
    }
    return text + viewDetails + "\n" + exitDetails;
}

// Any of the block verbs gets the shared texts here, so "blocked --help" also shows block and
// unblock.
std::string commandUsage(const Command& command) {
    return std::string("usage:\n") + command.synopsis + "\n" + command.details + "\n" + exitDetails;
}

} // namespace hxconfig
