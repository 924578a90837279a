#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ComRegistration.h"
#include "RegistryView.h"

namespace hxconfig {

// Follows a report through one registry view the way the server of that view's architecture
// would, through the product's own search, block list and trust check, and says what it meets.
class ViewDoctor {
public:
    // clientFolder: the client executable's folder, ending in a backslash as "$(App.Folder)" does.
    ViewDoctor(const RegistryView& view, const std::wstring& clientFolder);

    // The findings in the order a report meets them, one line each.
    const std::vector<std::wstring>& lines() const { return lines_; }
    bool registered() const { return server_.has_value(); }
    // Empty when a report would be published; else the first reason it would not.
    const std::wstring& failure() const { return failure_; }
    // "x64" or "x86".
    const std::wstring& architecture() const { return architecture_; }

private:
    void examineRegistration(const ComRegistration& registration);
    void examineInstallFolder();
    // The folder the product would load the library from; empty when none.
    std::wstring examineSearch();
    void examineBlockList(const std::wstring& folder);
    void examineTrust(const std::wstring& libraryPath);
    void examineLogging();
    void say(const std::wstring& text);
    void fail(const std::wstring& reason);

    RegistryView view_;
    std::wstring clientFolder_;
    std::wstring architecture_;
    std::optional<ComRegistration::Entry> server_;
    std::vector<std::wstring> lines_;
    std::wstring failure_;
};

} // namespace hxconfig
