#pragma once

#include <cstddef>
#include <vector>

#include <windows.h>

#include "Logging/TraceRecord.h"
#include "Logging/TraceRecordView.h"

namespace ETWLogging {

// The tagged byte layout of a trace record: per field a 32-bit tag, a 32-bit kind, a 16-bit
// byte length and the bytes.
class TracePayload {
public:
    // Longest string the 16-bit length can describe in whole UTF-16 characters.
    static constexpr size_t MAX_STRING_CHARACTERS = 32767;

    // 0, or 14 when memory ran out; never throws.
    static DWORD Serialize(const TraceRecord& record, std::vector<BYTE>& payload);

    // The bytes the record takes, and the record laid out into that many at target.
    static size_t Size(const TraceRecordView& record) noexcept;
    static void Write(const TraceRecordView& record, BYTE* target) noexcept;
};

} // namespace ETWLogging
