#pragma once

#include <string>
#include <vector>

#include "Arguments.h"

namespace hxconfig {

// A command word of hxconfig, with its usage and what runs it.
struct Command {
    const wchar_t* name;
    const char* synopsis; // the usage lines
    const char* details;  // what it does, for the full usage and for "hxconfig NAME --help"
    int (*run)(const std::wstring& name, const Arguments& arguments);
};

const std::vector<Command>& commands();

// The usage of every command, and the conventions they share.
std::string fullUsage();

// The usage of one command alone.
std::string commandUsage(const Command& command);

} // namespace hxconfig
