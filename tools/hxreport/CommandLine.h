#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hxreport {

enum class EventFrom { Argument, File, StandardInput };

struct Options {
    bool record = false;
    bool version = false; // --version, which goes alone
    bool dispatch = false;
    bool mta = false;
    bool underLoad = false; // --threads or --count given
    unsigned threads = 1;
    unsigned count = 1;
    EventFrom from = EventFrom::StandardInput;
    std::wstring event; // the event text, or the file path
};

// What the command line asks: the usage (-h, --help or /?, wherever they stand), or a report
// with its options; or the mistake, naming the word that was wrong.
struct ParsedCommandLine {
    bool help = false;
    std::optional<Options> options; // empty when help is asked or the line is not understood
    std::wstring mistake;           // why it is not understood
};

ParsedCommandLine parseCommandLine(int argc, wchar_t** argv);

extern const char* const usageText;

} // namespace hxreport
