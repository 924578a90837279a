#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hxconfig {

// Writes lines, handed over in pieces, to standard output as UTF-8, each ended by a line feed,
// as they come: nothing is kept. The first `skip` lines are left out, and after `limit` lines
// nothing more is written.
class LinePrinter {
public:
    explicit LinePrinter(std::uint64_t skip = 0, std::optional<std::uint64_t> limit = std::nullopt);

    // A piece of the current line; ends: the line ends with it.
    void add(std::wstring_view piece, bool ends);
    void finish();

private:
    bool shows() const;

    std::uint64_t skip_;
    std::optional<std::uint64_t> limit_;
    std::uint64_t line_ = 0; // the current line's number, from 0
};

} // namespace hxconfig
