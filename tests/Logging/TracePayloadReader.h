#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

#include "Logging/TraceRecord.h"

namespace PelmoraTests {

// Reads an event's payload back into a record, field by field: each tag and kind in the order
// they are sent, each 16-bit length inside the bytes that are left, and nothing left over.
class TracePayloadReader {
public:
    explicit TracePayloadReader(const std::vector<BYTE>& payload) : payload_(payload) {}

    // Empty when the bytes are one whole record, else the first thing found wrong.
    std::string Read(ETWLogging::TraceRecord& record);

private:
    bool Header(DWORD tag, DWORD kind, WORD& length);
    bool Number(DWORD tag, DWORD kind, int& value);
    bool Text(DWORD tag, std::wstring& text);
    bool Take(void* target, std::size_t count);

    const std::vector<BYTE>& payload_;
    std::size_t offset_ = 0;
    std::string error_;
};

} // namespace PelmoraTests
