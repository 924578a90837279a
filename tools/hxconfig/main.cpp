// hxconfig: reads and writes the product's scrambled settings, which cannot be edited by hand.

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "Arguments.h"
#include "CommandTable.h"
#include "CommandWords.h"
#include "HelpOption.h"
#include "OwnVersion.h"
#include "ToolError.h"
#include "WordSuggestion.h"

namespace {
using hxconfig::Arguments;

std::vector<std::wstring> commandNames() {
    std::vector<std::wstring> names;
    for (const auto& command : hxconfig::commands()) {
        names.emplace_back(command.name);
    }
    return names;
}

const hxconfig::Command* findCommand(const std::wstring& word) {
    const auto& table = hxconfig::commands();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const hxconfig::Command& command) { return word == command.name; });
    return found == table.end() ? nullptr : &*found;
}

bool asksForHelp(const Arguments& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), hxtools::isHelpOption);
}

int printUsage(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return hxconfig::exitOk;
}

int dispatch(int argc, wchar_t** argv) {
    if (argc < 2) {
        return hxconfig::reportUsage(L"no command given");
    }
    const std::wstring first = argv[1];
    const std::wstring word = hxconfig::lowerCaseWord(first);
    const Arguments rest(argv + 2, argv + argc);
    if (hxtools::isHelpOption(first)) {
        return printUsage(hxconfig::fullUsage());
    }
    if (first == hxtools::versionOption) {
        return !rest.empty()                           ? hxconfig::reportUsage(L"--version goes alone")
               : hxtools::printOwnVersion(L"hxconfig") ? hxconfig::exitOk
                                                       : hxconfig::exitFailed;
    }
    const hxconfig::Command* command = findCommand(word);
    if (command == nullptr) {
        return hxconfig::reportUsage(hxconfig::quoted(first) + L" is not a command" +
                                     hxtools::didYouMean(first, commandNames()));
    }
    if (asksForHelp(rest)) {
        return printUsage(hxconfig::commandUsage(*command));
    }
    return command->run(word, rest);
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return dispatch(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("hxconfig: out of memory\n", stderr);
        return hxconfig::exitFailed;
    }
}
