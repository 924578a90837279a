#include "LogShowCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string_view>
#include <vector>

#include <windows.h>

#include "Arguments.h"
#include "ConsoleText.h"
#include "LinePrinter.h"
#include "LogLocations.h"
#include "LogMechanismCommand.h"
#include "LogRing.h"
#include "Logging/LogIniSetting.h"
#include "Logging/LogLevelNames.h"
#include "NotAFile.h"
#include "RegistryView.h"
#include "ToolError.h"
#include "Utf16LineSplitter.h"
#include "utils/CObfuscatedIniReader.h"
#include "utils/UniqueResource.h"

namespace hxconfig {

namespace {
using ETWLogging::LogFileLayout;
using Vornix::CObfuscatedIniReader;

constexpr DWORD chunkBytes = 64 * 1024;
// The logger starts every file with the byte-order mark; a file without it is none of its logs.
constexpr DWORD noByteOrderMark = ERROR_BAD_FORMAT;

struct Ring {
    unsigned entries;
    int last;
};

// The ring is then read as the logger reads it: without that file's settings.
void warnWhenFolder(const std::wstring& ini) {
    if (const auto folder = notAFile(ini)) {
        hxtools::writeLine(stderr,
                           L"hxconfig: warning: " + *folder + L"; the logger reads no settings from it");
    }
}

// As the logger reads them: the ring's size from either log.ini, the index from the
// executable's. A missing index means the logger starts at file 0.
Ring ringOf(const LogFileLayout& layout, const std::wstring& rootIni) {
    for (const std::wstring& ini : {layout.PerExecutableIniPath(), rootIni}) {
        warnWhenFolder(ini);
    }
    CObfuscatedIniReader perExecutable(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    CObfuscatedIniReader root(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    perExecutable.Load(layout.PerExecutableIniPath());
    root.Load(rootIni);
    Ring ring{
        static_cast<unsigned>(ETWLogging::LogIniSetting::Find(L"MaxEntries")->Effective(perExecutable, root)),
        0};
    perExecutable.GetInt(ETWLogging::LOG_INI_SECTION, ETWLogging::LOG_INI_LAST_INDEX, ring.last);
    return ring;
}

int effective(const wchar_t* name, const CObfuscatedIniReader& perExecutable,
              const CObfuscatedIniReader& root) {
    return ETWLogging::LogIniSetting::Find(name)->Effective(perExecutable, root);
}

// " (Normal and Warning lines are not written)" for Severity 3.
std::wstring levelsKeptOut(int severity) {
    std::wstring names;
    for (int level = 1; level < severity; ++level) {
        const wchar_t* name = ETWLogging::LogLevelName(static_cast<DWORD>(level));
        names += (level == 1              ? L""
                  : level + 1 == severity ? L" and "
                                          : L", ") +
                 std::wstring(name ? name : L"?");
    }
    return names.empty() ? L"" : L" (" + names + L" lines are not written)";
}

// What keeps lines out of the files: the mechanism, and the settings the logger would use.
std::wstring whyNoLogs(const LogFileLayout& layout, const std::wstring& rootIni) {
    const std::wstring mechanism = loggingMechanismIn(ownView().flag);
    const std::wstring said =
        L"the logging mechanism of the " + std::wstring(ownView().name) + L" is " + mechanism;
    if (mechanism != L"file") {
        return said + L", so the product writes no log files";
    }
    CObfuscatedIniReader perExecutable(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    CObfuscatedIniReader root(CObfuscatedIniReader::MODE_SCRAMBLED_ONLY);
    perExecutable.Load(layout.PerExecutableIniPath());
    root.Load(rootIni);
    const int severity = effective(L"Severity", perExecutable, root);
    return said + L"; Enable " + std::to_wstring(effective(L"Enable", perExecutable, root)) + L", Severity " +
           std::to_wstring(severity) + levelsKeptOut(severity) + L", Options " +
           std::to_wstring(effective(L"Options", perExecutable, root));
}

DWORD readChunk(HANDLE file, std::string& chunk) {
    chunk.resize(chunkBytes);
    DWORD read = 0;
    if (!ReadFile(file, chunk.data(), chunkBytes, &read, nullptr)) {
        return GetLastError();
    }
    chunk.resize(read);
    return ERROR_SUCCESS;
}

// Shared for writing and deleting, so that the product's loggers go on writing meanwhile.
DWORD readLines(const std::wstring& path, Utf16LineSplitter& splitter) {
    Vornix::UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return GetLastError();
    }
    std::string chunk;
    if (const DWORD error = readChunk(file.get(), chunk)) {
        return error;
    }
    if (chunk.empty()) {
        return ERROR_SUCCESS; // just made, the mark not yet written
    }
    if (chunk.compare(0, 2, "\xFF\xFE") != 0) {
        return noByteOrderMark;
    }
    splitter.feed(std::string_view(chunk).substr(2));
    while (!chunk.empty()) {
        if (const DWORD error = readChunk(file.get(), chunk)) {
            return error;
        }
        splitter.feed(chunk);
    }
    splitter.finish();
    return ERROR_SUCCESS;
}

// found: set when the file exists.
int readFile(const std::wstring& path, const Utf16LineSplitter::PieceHandler& onPiece, bool& found) {
    Utf16LineSplitter splitter(onPiece);
    const DWORD error = readLines(path, splitter);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return exitOk;
    }
    found = true;
    if (error == noByteOrderMark) {
        return reportFailure(path +
                             L" does not start with the byte-order mark FF FE of a UTF-16 log; skipped");
    }
    if (error) {
        return reportError(L"cannot read " + path, error);
    }
    return exitOk;
}

int showAll(const std::vector<std::wstring>& files, bool& found) {
    LinePrinter printer;
    int status = exitOk;
    for (const std::wstring& path : files) {
        status = std::max(
            status,
            readFile(
                path, [&printer](std::wstring_view piece, bool ends) { printer.add(piece, ends); }, found));
    }
    printer.finish();
    return status;
}

// Counted first, so that no line has to be kept until it is known to be among the last: then
// read again from the file that holds the first of them. What a writer adds in between comes
// after them and is left out.
int showLast(const std::vector<std::wstring>& files, std::uint64_t lines, bool& found) {
    std::vector<std::uint64_t> counts;
    int status = exitOk;
    for (const std::wstring& path : files) {
        std::uint64_t count = 0;
        status =
            std::max(status, readFile(
                                 path, [&count](std::wstring_view, bool ends) { count += ends; }, found));
        counts.push_back(count);
    }
    const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    std::uint64_t skip = total > lines ? total - lines : 0;
    std::size_t first = 0;
    for (; first < files.size() && counts[first] <= skip; ++first) {
        skip -= counts[first];
    }
    LinePrinter printer(skip, lines);
    for (std::size_t index = first; index < files.size(); ++index) {
        Utf16LineSplitter splitter(
            [&printer](std::wstring_view piece, bool ends) { printer.add(piece, ends); });
        readLines(files[index], splitter); // each file's failure was told in the count
    }
    printer.finish();
    return status;
}
} // namespace

int showLog(const std::wstring& executable, std::optional<std::size_t> lines) {
    std::optional<LogFileLayout> layout;
    std::wstring rootIni;
    if (const int status = logLayoutOf(executable, layout)) {
        return status;
    }
    if (const int status = settingsIniOf(std::nullopt, rootIni)) {
        return status;
    }
    const Ring ring = ringOf(*layout, rootIni);
    std::vector<std::wstring> files;
    for (const unsigned index : ringOrder(ring.last, ring.entries)) {
        files.push_back(layout->LogFilePath(index));
    }
    bool found = false;
    const int status = lines ? showLast(files, *lines, found) : showAll(files, found);
    if (!found) {
        return reportFailure(L"no logs for " + executable + L" in " + layout->LogFolder() + L": " +
                             whyNoLogs(*layout, rootIni));
    }
    return status;
}

} // namespace hxconfig
