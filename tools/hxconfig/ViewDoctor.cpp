#include "ViewDoctor.h"

#include <memory>

#include "FileFacts.h"
#include "LogMechanismCommand.h"
#include "Logging/LogFileLayout.h"
#include "Logging/LogMechanisms.h"
#include "RecordingPathSearch.h"
#include "ViewProcessInfo.h"
#include "dll/BlockListKey.h"
#include "dll/FullyQualifiedFolder.h"
#include "dll/InstallFolderSetting.h"
#include "dll/KnownLibraries.h"
#include "dll/PathHelpers.h"
#include "dll/VersionBlockList.h"
#include "wrappers/ModuleTrust.h"
#include "wrappers/RegistryAPI.h"

namespace hxconfig {

namespace {
using Corvane::BlockListKey;

// What the bus binding asks the loader for, and where the client's folder stands in its list.
const std::wstring busLibrary = L"EventRelay.dll";
const std::wstring installFolderMacro = L"$(Tamrok.InstallDir)";

std::wstring describe(const std::optional<ComRegistration::Entry>& entry) {
    if (!entry) {
        return L"not registered";
    }
    return std::wstring(entry->scope) + L" " + entry->path + L", " + FileFacts(entry->path).describe();
}

bool wow64(const RegistryView& view) {
    return view.flag == KEY_WOW64_32KEY;
}
} // namespace

ViewDoctor::ViewDoctor(const RegistryView& view, const std::wstring& clientFolder)
    : view_(view), clientFolder_(clientFolder), architecture_(view.sixtyFourBit ? L"x64" : L"x86") {
    const ComRegistration registration(view_);
    examineRegistration(registration);
    examineInstallFolder();
    const std::wstring folder = examineSearch();
    if (!folder.empty()) {
        examineBlockList(folder);
        // As the loader builds it: a folder that ends in a backslash gives a doubled one.
        examineTrust(folder + L'\\' + busLibrary);
    }
    examineLogging();
}

void ViewDoctor::examineRegistration(const ComRegistration& registration) {
    server_ = registration.analyticsClass();
    say(L"class: " + describe(server_));
    say(L"proxy/stub: " + describe(registration.proxyStub()));
    say(L"type library: " + describe(registration.typeLibrary()));
    if (!server_) {
        fail(L"the class is not registered");
    } else if (!FileFacts(server_->path).exists()) {
        fail(L"the registered server " + server_->path + L" is missing");
    }
}

void ViewDoctor::examineInstallFolder() {
    const std::wstring name = Corvane::InstallFolderSetting::valueName(wow64(view_));
    std::wstring folder;
    Corvane::RegistryAPI registry(view_.flag);
    if (registry.readStringValue(Corvane::InstallFolderSetting::keyPath(), name, folder) !=
        Corvane::MODULE_STATUS_SUCCESS) {
        say(name + L": not set");
        return;
    }
    say(name + L": " + folder +
        (Corvane::isFullyQualifiedFolder(folder) ? L" (fully qualified)"
                                                 : L" (not fully qualified: never searched)"));
}

std::wstring ViewDoctor::examineSearch() {
    Corvane::PathHelpers helpers(nullptr, std::make_shared<ViewProcessInfo>(view_),
                                 std::make_shared<Corvane::RegistryAPI>(view_.flag));
    std::vector<std::wstring> paths = {clientFolder_, installFolderMacro};
    for (std::wstring& path : paths) {
        helpers.resolvePath(path);
    }
    RecordingPathSearch search;
    search.addSearchPaths(paths);
    std::wstring found;
    search.findFilePath(busLibrary, found);
    for (const std::wstring& path : paths) {
        const std::wstring candidate = path + L'\\' + busLibrary;
        bool exists = false;
        if (!Corvane::isFullyQualifiedFolder(path)) {
            say(L"search " + path + L": skipped, not a fully qualified folder");
        } else if (!search.tested(candidate, exists)) {
            say(L"search " + path + L": not searched, found before");
        } else {
            say(L"search " + path + L": " +
                (exists ? busLibrary + L" " + FileFacts(candidate).describe() : L"no " + busLibrary));
        }
    }
    if (found.empty()) {
        fail(L"no " + busLibrary + L" found");
    }
    return found;
}

void ViewDoctor::examineBlockList(const std::wstring& folder) {
    const std::wstring lowerName = BlockListKey::lowerCase(busLibrary);
    Corvane::VersionBlockList list(nullptr, nullptr, view_.flag);
    const auto finding = list.check(BlockListKey::lowerCase(folder), lowerName);
    if (Corvane::KnownLibraries::contains(lowerName)) {
        say(L"block list: " + busLibrary + L" is never checked (a known library)" +
            (finding.blocked ? L"; the entry for " + finding.version + L" has no effect" : L""));
        return;
    }
    if (finding.blocked) {
        say(L"block list: " + busLibrary + L" " + finding.version + L" is blocked");
        fail(busLibrary + L" " + finding.version + L" is blocked");
        return;
    }
    say(L"block list: " + busLibrary + L" " + finding.version + L" is not blocked");
}

void ViewDoctor::examineTrust(const std::wstring& libraryPath) {
    if (!server_) {
        say(L"trust: no registered server to compare with");
        return;
    }
    const FileFacts server(server_->path);
    const FileFacts library(libraryPath);
    Corvane::ModuleTrust trust(server_->path);
    const bool accepted = trust.isTrusted(libraryPath, nullptr);
    say(std::wstring(L"trust: ") + (accepted ? L"accepted" : L"refused") + L" (server " + server.signing() +
        L", " + busLibrary + L" " + library.signing() + L")");
    if (!accepted) {
        fail(busLibrary + L" is refused by the trust check");
    }
}

void ViewDoctor::examineLogging() {
    const DWORD mechanism = loggingMechanismValueIn(view_.flag);
    if (mechanism != ETWLogging::LOG_MECHANISM_FILE) {
        say(L"diagnostics: trace provider (Logging Mechanism " + std::to_wstring(mechanism) + L")");
        return;
    }
    std::wstring programData;
    if (const DWORD error = ETWLogging::LogFileLayout::ProgramDataFolder(programData)) {
        say(L"diagnostics: log files, but no common application-data folder (error " +
            std::to_wstring(error) + L")");
        return;
    }
    say(L"diagnostics: log files in " + ETWLogging::LogFileLayout::RootBelow(programData) +
        L" (Logging Mechanism 1)");
}

void ViewDoctor::say(const std::wstring& text) {
    lines_.push_back(architecture_ + L": " + text);
}

void ViewDoctor::fail(const std::wstring& reason) {
    if (failure_.empty()) {
        failure_ = reason;
    }
}

} // namespace hxconfig
