/*
 * Prints the running executable's file version. It locates the program's own file, loads that
 * file's version resource and writes the four parts as "TOOL A.B.C.D". Each failure writes its
 * reason to standard error and returns false.
 */
#include "OwnVersion.h"

#include <cstdio>
#include <string>

#include "ConsoleText.h"
#include "utils/FileSystemHelpers.h"
#include "utils/FileVersionInfo.h"

namespace hxtools {

namespace {

std::wstring versionText(const Vornix::internal::ModuleVersionQuad& version) {
    return std::to_wstring(version.major) + L'.' + std::to_wstring(version.minor) + L'.' +
           std::to_wstring(version.build) + L'.' + std::to_wstring(version.revision);
}

} // namespace

bool printOwnVersion(std::wstring_view toolName) {
    const std::wstring tool(toolName);
    std::wstring folder;
    std::wstring fileName;
    if (!Vornix::splitModulePath(nullptr, folder, true, fileName)) {
        writeLine(stderr, tool + L": cannot find the program's own file");
        return false;
    }
    Vornix::FileVersionInfo info;
    Vornix::internal::ModuleVersionQuad version;
    // The short-circuit skips getFileVersion when the load fails, and both failures share one
    // message naming the full path.
    if (!info.load(folder + fileName) || !info.getFileVersion(version)) {
        writeLine(stderr, tool + L": cannot read the version resource of " + folder + fileName);
        return false;
    }
    writeLine(stdout, tool + L' ' + versionText(version));
    return true;
}

} // namespace hxtools
