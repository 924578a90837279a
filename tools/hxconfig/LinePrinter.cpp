/*
 * Prints lines handed over in pieces as UTF-8, counting finished lines so that shows() skips the
 * first skip_ and stops after limit_.
 */
#include "LinePrinter.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>

#include "ConsoleText.h"

namespace hxconfig {

LinePrinter::LinePrinter(std::uint64_t skip, std::optional<std::uint64_t> limit)
    : skip_(skip), limit_(limit) {
    // The bytes as they are: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
}

void LinePrinter::add(std::wstring_view piece, bool ends) {
    if (shows()) {
        std::string bytes = hxtools::toUtf8(piece);
        if (ends) {
            bytes += '\n';
        }
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
    if (ends) {
        ++line_;
    }
}

void LinePrinter::finish() {
    std::fflush(stdout);
}

bool LinePrinter::shows() const {
    return line_ >= skip_ && (!limit_ || line_ - skip_ < *limit_);
}

} // namespace hxconfig
