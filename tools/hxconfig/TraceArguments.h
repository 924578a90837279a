#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"

namespace hxconfig {

// The words of "hxconfig trace ..." with the options taken out.
struct TraceArguments {
    std::vector<std::wstring> words;       // the verb first
    std::optional<std::wstring> group;     // --group
    std::optional<std::wstring> component; // --component, as the module's base name
};

// Options may stand anywhere after "trace"; each at most once, --component only with --group.
// The exit status; a reason on standard error for options that are wrong.
int parseTraceArguments(const Arguments& arguments, TraceArguments& parsed);

} // namespace hxconfig
